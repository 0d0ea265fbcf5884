#include "screens/program_lock_screen.h"

#include <cctype>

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
  DoorWorkResult result = RunDoorWork(session.door, needs, face, work);
  if (result.end == DoorWorkEnd::kRan) return true;
  ShowRefusal(session.console, LockRefusalLine(result.refusal));
  return false;
}

std::string LockRefusalLine(std::string_view statement) {
  std::string line = " " + std::string(statement) + "; nothing was changed. ";
  line[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[1])));
  return line;
}

}  // namespace vak
