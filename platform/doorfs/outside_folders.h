// Folders and files named by a path of their own, outside the door
// directory: the published site, which a web server reads while the next
// one is written (made in a folder beside it and exchanged with it whole),
// and the map's file.
#pragma once

#include <string>
#include <string_view>

#include "platform/doorfs/unique_fd.h"

namespace vak {

// What a path names, a symbolic link not followed.
enum class PathKind { kMissing, kFolder, kPlainFile, kOther };
// 0 and the kind, or the errno when the path could not be looked at
// (a missing one is no failure).
int LookAtPath(const std::string& path, PathKind& kind);
// The same for what the path leads to, symbolic links followed (a link
// to nothing is missing).
int LookThroughPath(const std::string& path, PathKind& kind);

// Makes a folder of a fresh name from `pattern` (ending in "XXXXXX",
// replaced in place) that others may read and list. 0, or the errno.
int MakeFreshFolder(std::string& pattern);
// The folder opened for creating files in it; closed on failure.
UniqueFd OpenFolder(const std::string& path);
// A file created anew in the open folder, readable by others; not open
// (errno set) on failure.
UniqueFd CreateNewFileIn(int folderFd, const std::string& name);
// Hands everything written to the folder's file system to the disk.
// 0, or the errno.
int SyncFolderFileSystem(int folderFd);

// Renames a folder to a name that must not exist (RenameWithoutReplacing):
// 0, or the errno (EEXIST or ENOTEMPTY when it exists).
int MoveFolderWithoutReplacing(const std::string& from, const std::string& to);

// Gives each folder the other's name: in one step where the file system
// can; on shares that cannot (NFS, FUSE, SMB), `b` goes aside under a fresh
// name from `asidePattern` first, so that for a moment neither is there,
// but none is lost. 0, or the errno.
int ExchangeFolders(const std::string& a, const std::string& b, std::string asidePattern);

// Removes a folder and everything in it; "" or why it could not.
std::string RemoveFolderAtPath(const std::string& path);

}  // namespace vak
