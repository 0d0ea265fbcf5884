#include "shell/start_up.h"

#include "changes/recover_changes.h"
#include "console/own_message.h"
#include "console/pc_colours.h"
#include "packs/import_room_pack.h"
#include "screens/run_command.h"
#include "screens/program_lock_screen.h"

namespace vak {

namespace {

// What a recovery did, alone on a cleared screen until the sysop has read it.
void ShowRecoveryLine(Session& session, const Recovery& recovery) {
  Console& console = session.console;
  console.SetTextColour(kTextColour);
  console.ClearScreen();
  // A screen's line stands one blank in from its left edge.
  WriteOwnMessage(console, " " + RecoverySentence(recovery));
  console.WriteLineEnd();
  console.WriteText(kPressAnyKey);
  console.ReadKeyCode();
}

// A journal is only abandoned when no other copy holds the lock: one that
// does may be writing that journal this moment, and finishes it itself, so
// the start goes on without a word.
void RecoverUnlessAnotherCopyIsWorking(Session& session) {
  DoorWorkFace face;
  face.recover = [&] {
    for (const Recovery& recovery : RecoverUnfinishedWorkOnScreens(session))
      ShowRecoveryLine(session, recovery);
  };
  (void)RunDoorWork(session.door, kStartUpNeeds, face, [] {});
}

}  // namespace

void StartUp(Session& session) {
  RecoverUnlessAnotherCopyIsWorking(session);
  // Most often the folder is there already; that is no failure to report.
  (void)session.door.TryMakeDirectory("pack");
  RunCommand(session, "\\COMMAND.COM ", "/C move *.pak pack > nul");
}

}  // namespace vak
