// Placeholder until it lands: changes nothing.
#include "authoring/offer_new_page.h"

namespace vak {

void OfferNewPage(Session&, BrowserState&, int) {}

}  // namespace vak
