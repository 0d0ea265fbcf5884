// What a piece of work needs of the door, declared once for each command of
// the command line and each entry of the screens, and the one runner that
// provides it. Each face words for itself what the sysop is told; the
// runner alone decides when the lock between copies is taken, how, and
// when a change a crash cut short is finished first.
#pragma once

#include <functional>
#include <string>

#include "platform/doorfs/door_dir.h"

namespace vak {

enum class DoorLock {
  kNone,           // none: the work writes a room as a node does
  kShared,         // a reader that must see the rooms whole
  kSharedWaiting,  // the same, waited for: work that must not be lost to the wait (a typed page)
  kExclusive,      // a change to many rooms
};

enum class DoorPlace {
  kNone,    // the work never opens the door (help)
  kFolder,  // any folder that can be listed: a new door is made in one
  kDoor,    // a folder that holds the count file; another is refused before
            // anything is made in it (the command line's commands)
};

struct DoorNeeds {
  DoorPlace place = DoorPlace::kFolder;
  DoorLock lock = DoorLock::kNone;
  // A change or an import that a crash cut short is completed or rolled
  // back first, under the lock taken exclusively: for a change, which must
  // start from whole rooms, and for a reader, while no other copy works.
  // A reader that recovers first is refused (kChangeUnfinished) while a
  // change's journal is still in the door.
  bool recoverFirst = false;
  bool terminal = false;  // the work draws screens
};

// The needs of the command line's commands.
inline constexpr DoorNeeds kNoDoor{.place = DoorPlace::kNone};
inline constexpr DoorNeeds kReadsRooms{.place = DoorPlace::kDoor, .lock = DoorLock::kShared};
inline constexpr DoorNeeds kReadsRoomsWhole{
    .place = DoorPlace::kDoor, .lock = DoorLock::kShared, .recoverFirst = true};
inline constexpr DoorNeeds kChangesRooms{
    .place = DoorPlace::kDoor, .lock = DoorLock::kExclusive, .recoverFirst = true};

// How a face takes part in the runner's steps.
struct DoorWorkFace {
  // Completes or rolls back what a crash cut short, and says so.
  std::function<void()> recover;
  // kSharedWaiting: once when the wait starts, and at every look at the
  // lock while it lasts (where Ctrl-Break is noticed).
  std::function<void()> waitStarts;
  std::function<void()> whileWaiting;
};

enum class DoorWorkEnd {
  kRan,
  kAnotherCopyWorks,  // another copy held the lock against the work
  kLockUnusable,      // the lock file is there and cannot be locked
  // A reader that recovers first found a change's journal still there
  // (other copies held the lock, or the journal could not be completed):
  // the rooms may be half old and half new, and are not read as the door.
  kChangeUnfinished,
};

struct DoorWorkResult {
  DoorWorkEnd end = DoorWorkEnd::kRan;
  // Unless it ran, why, as a statement for each face to word: "another
  // copy of vakedit is changing the rooms" (or "is reading the rooms" when
  // that copy only reads), "VAKEDIT.LCK is a folder".
  std::string refusal;
};

// Takes the lock the needs name (never waiting in the kernel), recovers
// first when they say so, and runs the work holding the lock. Unless the
// work ran, nothing was read or changed.
DoorWorkResult RunDoorWork(const DoorDir& door, const DoorNeeds& needs, const DoorWorkFace& face,
                           const std::function<void()>& work);

}  // namespace vak
