// A Unicode character as UTF-8, for the terminal, the map's labels and the
// site's pages alike.
#pragma once

#include <string>

namespace vak {

// Appends `character` to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace vak
