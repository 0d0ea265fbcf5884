// The rooms visited, for going back: the 200 newest, oldest first.
#pragma once

#include <deque>

#include "store/room_file.h"

namespace vak {

class RoomHistory {
 public:
  static constexpr size_t kCapacity = 200;

  // The newest entry, or 0 when the history is empty.
  RoomNumber Top() const { return entries_.empty() ? 0 : entries_.back(); }
  // Adds a room; beyond the capacity the oldest entry is dropped.
  void Push(RoomNumber room);
  // Drops the newest entry and returns the new top (0 when empty).
  RoomNumber Pop();
  size_t Size() const { return entries_.size(); }
  const std::deque<RoomNumber>& Entries() const { return entries_; }
  std::deque<RoomNumber>& Entries() { return entries_; }

 private:
  std::deque<RoomNumber> entries_;
};

}  // namespace vak
