// A door whose count file says 12 (carried 1, 2, 3), a node table of three
// free entries, and room 1 on screen with three options,
// the second of which leads nowhere: what the browser hands to
// OfferNewPage when the sysop picks option 2.
#pragma once

#include <string>
#include <vector>

#include "authoring/offer_new_page.h"
#include "screens/browser_state.h"
#include "tests/support/console_fixture.h"

namespace vak::test {

inline const std::vector<std::string> kFreeTable = {"0", "0", "0", "0", "0", "0", "END"};

class AuthoringTest : public ConsoleTest {
 protected:
  AuthoringTest() {
    door.WriteCount(12, 1, 2, 3);
    door.WriteLines("NODES.VAK", kFreeTable);
    door.WriteRoom(1, "The Gate", {"A tall iron gate."},
                   {{"Up the drive", "2"}, {"Round the back", "0"}, {"Wait", "5"}});
    ShowRoomOne();
  }

  // The state as the display leaves it after drawing room 1.
  void ShowRoomOne() {
    state = BrowserState{};
    state.currentRoom = 1;
    state.roomCount = 12;
    state.carried = {1, 2, 3};
    state.roomFileName = "RM1.vak";
    state.roomShown = true;
    state.shownOptions = {
        {"Up the drive", {LinkKind::kRoom, 2}}, {"Round the back", {}}, {"Wait", {LinkKind::kRoom, 5}}};
    state.history.Push(1);
  }

  // The keys of a whole page: yes, header, body lines, "/q", options.
  static std::string PageKeys(const std::vector<std::string>& body = {"Ivy everywhere."},
                              const std::vector<std::pair<std::string, std::string>>& options = {
                                  {"Onward", "0"}}) {
    std::string keys = "y7\rThe Garden\r7\rRosalind\r";
    for (const std::string& line : body) keys += line + "\r";
    keys += "/q\r" + std::to_string(options.size()) + "\r";
    for (const auto& [label, link] : options) keys += label + "\r" + link + "\r";
    return keys;
  }

  void Offer(int option = 2) { OfferNewPage(session, state, option); }

  std::string NodeTable() const { return door.Read("NODES.VAK"); }

  // The first row whose text is exactly this, or 0.
  int RowOf(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (Row(row) == text) return row;
    return 0;
  }

  BrowserState state;
};

}  // namespace vak::test
