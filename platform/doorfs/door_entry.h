// Opening and looking at entries of the door directory safely. No open
// waits (a FIFO or a device put in place of a door file would hang the
// program for ever) or takes the terminal, and vakedit's own work files and
// folders are never followed through a symbolic link: what the program
// writes, empties or removes there must stay inside the door.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/doorfs/dos_error.h"

namespace vak {

// The names of vakedit's own work entries, case-blind: its temporaries and
// journals ("~VAK..."), the page being written and the pages kept aside
// ("WORK0.*"), and the lock files only vakedit opens (VAKEDIT.LCK, and
// NODES.LCK, taken around each rewrite of the node table). The page locks
// of the door's other nodes (WORK1.LCK...) are the nodes' files, opened
// as any door file.
bool IsWorkName(std::string_view name);

// 0 when no work folder on the way to `path` (relative to the directory,
// '/' between folders) is anything but a real folder; else kNotPlainEntry.
int CheckWorkFolders(int dirFd, const std::string& path);

// Opens an entry with the flags given, adding O_NONBLOCK, O_NOCTTY and
// O_CLOEXEC, and O_NOFOLLOW for a work entry. Unless the flags ask for a
// folder or a new file, anything but a regular file is refused: -1 with
// errno kNotPlainEntry (EISDIR for a folder). A regular file reads and
// writes as it would without O_NONBLOCK. Returns the descriptor or -1.
int OpenDoorEntry(int dirFd, const std::string& path, int flags, mode_t mode = 0666);

// The status of an entry: of the link itself for a work entry, of what it
// points to for any other. 0, or -1 with errno set.
int StatDoorEntry(int dirFd, const std::string& path, struct stat& st);

// Calls back with every name of the folder open on `folderFd` ("." and
// ".." left out) and closes it. No code, or the DOS code when the folder
// could not be read whole.
DosCode ListOpenFolder(int folderFd, const std::function<void(std::string_view name)>& visit);
// The same with the type the listing gives each entry (DT_REG, DT_DIR,
// DT_LNK...; DT_UNKNOWN where the file system does not say), which spares
// a status call per entry of a folder of thousands of rooms.
DosCode ListOpenFolderTyped(
    int folderFd, const std::function<void(std::string_view name, unsigned char type)>& visit);

}  // namespace vak
