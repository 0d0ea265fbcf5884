#include "changes/export_change.h"

#include <cerrno>

#include "changes/pack_name.h"
#include "platform/archive/archivers.h"
#include "platform/archive/pack_files.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/folder_ops.h"
#include "store/room_count.h"
#include "store/room_file.h"
#include "text/number_rule.h"

namespace vak {

RoomPackExport ExportRoomsChange(const DoorDir& door, std::string_view name,
                                 const CommandOutput& output, ChangeProgress& progress) {
  RoomPackExport result;
  if (!IsValidPackName(name)) {
    result.outcome = RefusedOutcome(PackNameRefusal(name, "no pack was written"));
    return result;
  }
  result.packPath = PackPath(name);
  const std::string& pack = result.packPath;
  // DOS refuses to remove a read-only file; the sysop made this pack so.
  if (door.IsReadOnly(pack)) throw RunTimeError(dos::kAccessDenied, pack, "cannot replace", EACCES);
  // A pack the import would refuse is no backup: the sysop hears of it
  // now, not when the rooms are to be restored. (PKZIP checks once more,
  // with the pack header among the files.)
  const std::vector<std::string> names = door.ListMatching("", kRoomFilePattern);
  // A pack goes where the sysop sends it: a room that is a link could put
  // any file of the machine into it.
  for (const std::string& room : names) {
    if (!door.IsSymbolicLink(room)) continue;
    result.outcome = RefusedOutcome(
        Refusal{RefusalKind::kLinkedRoom, room, "is a symbolic link", "nothing was exported"});
    return result;
  }
  if (std::optional<std::string> refusal = PackRefusal(door, names)) {
    result.outcome = RefusedOutcome(
        Refusal{RefusalKind::kNotPackable, "", "cannot export: " + *refusal, "no pack was written"});
    return result;
  }
  result.roomFiles = CountRoomFiles(names);
  int16_t roomCount = ReadRoomCountLine(door);
  WriteWholeFile(door, kPackInfoFileName, FormatInteger(roomCount) + "\r\n", Durability::kBulk);
  // The bar stands at its end only once the pack is in place, its last
  // file compressed and the whole of it on the disk.
  size_t files = 0;
  const bool packed = PackMatchingFiles(door, pack, {std::string(kRoomFilePattern)}, output,
                                        [&](size_t done, size_t total) {
                                          files = total;
                                          progress.Step(done, total);
                                        });
  if (!packed)
    result.outcome = FailedOutcome(
        {FailureKind::kPackNotWritten, pack, "could not be written", "no pack was written"});
  else
    progress.Step(files, files);
  return result;
}

}  // namespace vak
