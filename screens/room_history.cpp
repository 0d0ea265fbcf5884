// The history's push and pop over its 200 newest entries.
#include "screens/room_history.h"

namespace vak {

void RoomHistory::Push(RoomNumber room) {
  if (entries_.size() == kCapacity) entries_.pop_front();
  entries_.push_back(room);
}

RoomNumber RoomHistory::Pop() {
  if (!entries_.empty()) entries_.pop_back();
  return Top();
}

}  // namespace vak
