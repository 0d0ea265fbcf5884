// Folders and files named by a path of their own, outside the door
// directory: the published site, which a web server reads while the next
// one is written (made in a folder beside it and exchanged with it whole),
// and the map's file.
#pragma once

#include <string>
#include <string_view>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/unique_fd.h"

namespace vak {

// What a path names, a symbolic link not followed.
enum class PathKind { kMissing, kFolder, kPlainFile, kOther };
// No code and the kind, or the errno when the path could not be looked at
// (a missing one is no failure).
Errno LookAtPath(const std::string& path, PathKind& kind);
// The same for what the path leads to, symbolic links followed (a link
// to nothing is missing).
Errno LookThroughPath(const std::string& path, PathKind& kind);

// Makes a folder of a fresh name from `pattern` (ending in "XXXXXX",
// replaced in place) that others may read and list. No code, or the errno.
Errno MakeFreshFolder(std::string& pattern);
// The folder opened for creating files in it; closed on failure.
UniqueFd OpenFolder(const std::string& path);
// A file created anew in the open folder, readable by others; not open
// (errno set) on failure.
UniqueFd CreateNewFileIn(int folderFd, const std::string& name);
// Hands everything written to the folder's file system to the disk.
// No code, or the errno.
Errno SyncFolderFileSystem(int folderFd);

// Renames a folder to a name that must not exist (RenameWithoutReplacing):
// no code, or the errno (EEXIST or ENOTEMPTY when it exists).
Errno MoveFolderWithoutReplacing(const std::string& from, const std::string& to);

// Gives each folder the other's name: in one step where the file system
// can; on shares that cannot (NFS, FUSE, SMB), `b` goes aside under a fresh
// name from `asidePattern` first, so that for a moment neither is there,
// but none is lost. No code, or the errno.
Errno ExchangeFolders(const std::string& a, const std::string& b, std::string asidePattern);

// Removes a folder and everything in it; "" or why it could not.
std::string RemoveFolderAtPath(const std::string& path);

}  // namespace vak
