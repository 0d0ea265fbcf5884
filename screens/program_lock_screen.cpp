#include "screens/program_lock_screen.h"

#include "console/own_message.h"

namespace vak {

bool RunScreenWork(Session& session, const DoorNeeds& needs, const std::function<void()>& work,
                   bool* waited) {
  DoorWorkFace face;
  face.waitStarts = [&] {
    StartFreshLine(session.console);
    WriteOwnMessage(session.console, kAnotherCopyIsChanging);
    if (waited) *waited = true;
  };
  face.whileWaiting = [&] { session.console.NoticeBreakWhileWaiting(); };
  switch (RunDoorWork(session.door, needs, face, work)) {
    case DoorWorkEnd::kRan:
      return true;
    case DoorWorkEnd::kAnotherCopyWorks:
    case DoorWorkEnd::kChangeUnfinished:  // no screen reads whole rooms before recovering
      break;
  }
  ShowRefusal(session.console, kAnotherCopyIsChanging);
  return false;
}

}  // namespace vak
