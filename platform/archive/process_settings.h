// Two settings of the process that the archivers' work per entry would
// otherwise pay for in system calls, thirty thousand times over.
#pragma once

namespace vak {

// Made once, before the first archive is packed or unpacked:
// - the local time zone is named, as the zone the system uses: while it is
//   unnamed, the C library looks at /etc/localtime again at every
//   conversion of a time, and libzip converts each entry's time twice;
// - freed memory stays with the process: the compressor's few hundred
//   kilobytes per entry would otherwise be mapped or handed back to the
//   system at the end of every room and asked for again at the next.
void SettleProcessForArchives();

}  // namespace vak
