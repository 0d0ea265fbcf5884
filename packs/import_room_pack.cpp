// The import screen: confirm, name, find the pack, ask when another node
// is writing a page, then ImportRoomsChange with PKUNZIP's lines on the
// screen and Ctrl-Break held back past the commit record.
#include "packs/import_room_pack.h"

#include "changes/import_change.h"
#include "changes/import_journal.h"
#include "changes/import_plan.h"
#include "changes/import_steps.h"
#include "changes/pack_name.h"
#include "changes/recover_changes.h"
#include "console/own_message.h"
#include "console/pc_colours.h"
#include "packs/export_room_pack.h"
#include "packs/pack_messages.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/folder_ops.h"
#include "screens/change_refusal.h"
#include "screens/renumber_question.h"
#include "screens/run_command.h"
#include "screens/yes_no.h"
#include "store/node_table.h"
#include "store/room_count.h"
#include "store/room_file.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

namespace {

void ShowPackNotFound(Console& console) {
  console.SetTextColour(kRed);
  console.WriteLineEnd();
  console.WriteText(" PACK FILE NOT FOUND! ");
  console.WriteLineEnd();
  console.WriteLineEnd();
  console.SetTextColour(kLightBlue);
  console.ReadKeyCode();
}

// The steps past the commit record run with Ctrl-Break held back: one
// typed from here on takes effect once the rooms are in.
class BreakHeldPastCommit : public ChangeProgress {
 public:
  explicit BreakHeldPastCommit(Console& console) : console_(console) {}
  void PastCommit(const std::function<void()>& steps) override { console_.WithBreakHeld(steps); }

 private:
  Console& console_;
};

// The words of a step that could not be done, then the run-time error:
// the journal stays, and the next start completes the import.
[[noreturn]] void StopImport(Console& console, const ImportStepFailed& failure) {
  const std::string lead = failure.run() == ImportRun::kImport
                               ? " The room pack import stopped: "
                               : " The interrupted room pack import cannot be completed: ";
  WriteOwnLine(console, lead + failure.Statement() + ".");
  throw RunTimeError(failure.dosCode());
}

}  // namespace

AfterImport ImportRoomPack(Session& session) {
  Console& console = session.console;
  console.ClearScreen();
  console.SetTextColour(kLightBlue);
  console.PlaceCursor(5, 5);
  console.WriteText("Are you sure? You current rooms will be erased! : ");
  if (!IsYes(console.ReadKeyCode())) return AfterImport::kMainMenu;
  console.PlaceCursor(5, 7);
  console.WriteText("Enter Room Pack Name (exclude file extension): ");
  std::string name = console.ReadTextLine();
  if (!IsValidPackName(name)) {
    ShowInvalidPackName(console);
    return AfterImport::kPackMenu;
  }
  std::string pack = PackPath(name);
  if (!session.door.FileExists(pack)) {
    ShowPackNotFound(console);
    return AfterImport::kPackMenu;
  }
  if (!MayRenumberRooms(session, LineStart::kAtLineStart)) return AfterImport::kPackMenu;
  BreakHeldPastCommit held(console);
  try {
    RoomPackImport imported = ImportRoomsChange(
        session.door, name, true,
        [&console](std::string_view text) { WriteOwnMessage(console, text); }, held);
    if (imported.outcome.end == ChangeEnd::kRefused) {
      ShowChangeRefusal(console, *imported.outcome.refusal);
    } else if (imported.outcome.end == ChangeEnd::kFailed) {
      ShowArchiverFailure(console);
    }
  } catch (const ImportStepFailed& failure) {
    StopImport(console, failure);
  }
  return AfterImport::kPackMenu;
}

std::vector<Recovery> RecoverUnfinishedWorkOnScreens(Session& session) {
  BreakHeldPastCommit held(session.console);
  try {
    return RecoverUnfinishedWork(session.door, session.journalProbe, held);
  } catch (const ImportStepFailed& failure) {
    StopImport(session.console, failure);
  }
}

}  // namespace vak
