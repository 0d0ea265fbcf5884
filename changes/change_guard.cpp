/*
 * Judges door files by the names and types in the listing and, where that is not enough, by a
 * status call, and throws ChangeRefused at the first fault. It writes nothing, so a caller that
 * runs the checks before building its change has nothing to undo. The data file names take two
 * steps: Visit gathers them while the caller's room listing is made, and Check judges them once
 * the listing has ended.
 */
#include "changes/change_guard.h"

#include <algorithm>
#include <utility>

#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/exact_files.h"
#include "store/change_set.h"
#include "store/node_table.h"
#include "store/room_count.h"

namespace vak {

namespace {

ChangeRefused NotPlainFile(const std::string& spelling) {
  return ChangeRefused(RefusalKind::kNotPlainFile, spelling, "is not a plain file");
}

ChangeRefused ReadOnly(const std::string& spelling) {
  return ChangeRefused(RefusalKind::kReadOnly, spelling, "is read-only");
}

}  // namespace

// A number without a room passes, so callers may run through every number up to the count, gaps
// included.
void CheckRoom(const DoorDir& door, const RoomDirectory& rooms, long room, bool moves) {
  if (!rooms.Exists(room)) return;
  std::string spelling = rooms.Spelling(room);
  // Whichever file went, the other would be the room again.
  if (std::optional<std::string> second = rooms.SecondSpelling(room))
    throw ChangeRefused(RefusalKind::kSameRoomTwice, spelling,
                        "and " + *second + " are both room " + std::to_string(room));
  // A room the listing calls a plain file and that is only read costs no
  // status call: delete reads thousands of them.
  ListedType type = rooms.TypeOf(room);
  if (type == ListedType::kPlainFile && !moves) return;
  // Past this line are rooms of unsure type and plain files that move: a listed type says nothing
  // of permissions, so a move needs the mode.
  if (type == ListedType::kOther) throw NotPlainFile(spelling);
  std::optional<mode_t> mode = ExactPlainFileMode(door, spelling);
  if (!mode) throw NotPlainFile(spelling);
  if (moves && IsReadOnlyPermissions(*mode)) throw ReadOnly(spelling);
}

void CheckCountFile(const DoorDir& door) {
  std::string spelling = door.SpellingForWrite(kRoomCountFileName);
  std::optional<mode_t> mode = ExactPlainFileMode(door, spelling);
  if (!mode) throw NotPlainFile(spelling);
  if (IsReadOnlyPermissions(*mode)) throw ReadOnly(spelling);
}

void DataFileSpellings::Visit(std::string_view name) {
  if (SameNameIgnoringCase(name, kRoomCountFileName)) count_.emplace_back(name);
  if (SameNameIgnoringCase(name, kNodeTableFileName)) nodeTable_.emplace_back(name);
}

void DataFileSpellings::Check() const {
  for (const auto& [spellings, what] : {std::pair{&count_, "the count file"},
                                        std::pair{&nodeTable_, "the node table"}})
    if (spellings->size() > 1) {
      // Sorted so that the refusal names the same two files whatever order the listing gave; of
      // three spellings the first two are named.
      std::vector<std::string> names = *spellings;  // as listed, in no order
      std::sort(names.begin(), names.end());
      throw ChangeRefused(RefusalKind::kSameRoomTwice, names[0], "and " + names[1] + " are both " + what);
    }
}

}  // namespace vak
