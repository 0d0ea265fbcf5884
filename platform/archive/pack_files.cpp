// Writing an archive with libzip through sources of our own: each file is
// read from the door directory when libzip comes to it (and shown then),
// and the archive goes to an ArchiveSink. Exceptions never cross libzip:
// the callbacks only record failures, which are reported afterwards.
#include "platform/doorfs/door_entry.h"
#include "platform/archive/pack_files.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>

#include "platform/archive/archive_sink.h"
#include "platform/archive/entry_rules.h"
#include "platform/archive/process_settings.h"
#include "platform/doorfs/unique_fd.h"
#include "platform/doorfs/dos_error.h"

namespace vak {

namespace {

// PackFiles makes its checks first, then lets WriteArchive build the pack. AddFile only queues
// FileSource objects; zip_close does the real work, calling FileCallback to open, read and close
// the files and SinkCallback to write the result into the ArchiveSink. The callbacks share one
// PackJob for their failure text and answer libzip with -1 and a zip_error_t. The commit is a step
// of zip_close, so an old archive stands until the new one is fully written. The objects behind
// the callbacks must outlive the archive handle.
constexpr zip_uint32_t kDeflateLevel = 6;
constexpr zip_uint32_t kDosArchiveAttribute = 0x20;
constexpr zip_uint8_t kVersionNeeded = 20;

// What the whole pack run shares with its callbacks.
struct PackJob {
  const DoorDir& door;
  ArchiverOutput& output;
  std::string failure;  // the first failure, in words

  void Fail(const std::string& what) {
    // WriteArchive also calls this with libzip's general wording at the end; a callback's more
    // exact reason, recorded earlier, must win.
    if (failure.empty()) failure = what;
  }
};

// One queued file. libzip holds its address as callback state, so it must not move or die before
// the archive is closed or discarded.
struct FileSource {
  PackJob* job;
  PackedFile file;
  UniqueFd fd;
  uint64_t taken = 0;  // bytes read so far
  bool atEnd = false;
  zip_error_t error;
};

// The one place a failure's errno becomes the plain int libzip keeps.
zip_int64_t FailWith(zip_error_t& error, int zipError, Errno err = Errno()) {
  zip_error_set(&error, zipError, err.value());
  return -1;
}

// The size and time the listing found: the file is not asked again.
zip_int64_t StatFile(FileSource& file, void* data, zip_uint64_t length) {
  auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file.error);
  if (!st) return -1;
  zip_stat_init(st);
  // Only the fields marked here count for libzip; the rest stay as zip_stat_init left them.
  st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
  st->size = file.file.size;
  st->mtime = file.file.modified;
  return sizeof(zip_stat_t);
}

zip_int64_t FileAttributes(FileSource& file, void* data, zip_uint64_t length) {
  auto* attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &file.error);
  if (!attributes) return -1;
  attributes->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM |
                       ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES |
                       ZIP_FILE_ATTRIBUTES_VERSION_NEEDED;
  // With DOS as host, JudgeEntry looks for no Unix mode in the high half, and 0x20 is neither the
  // directory nor the label bit, so IsPlainFile accepts the door's own entries.
  attributes->host_system = ZIP_OPSYS_DOS;
  attributes->external_file_attributes = kDosArchiveAttribute;
  attributes->version_needed = kVersionNeeded;
  return 0;
}

zip_int64_t OpenFile(FileSource& file) {
  PackJob& job = *file.job;
  const std::string& name = file.file.name;
  job.output.File("Adding", name);
  // File cannot throw the held exception through libzip, so the open fails instead. That makes
  // zip_close fail before its commit, and PackFiles raises the exception afterwards.
  if (job.output.Interrupted()) return FailWith(file.error, ZIP_ER_CANCELLED);
  file.taken = 0;
  file.atEnd = false;
  // A pack leaves the door: a link put in a room's place since it was
  // listed must not carry another file of the machine into it.
  file.fd.Reset(OpenDoorEntry(job.door.fd(), name, O_RDONLY | O_NOFOLLOW));
  if (!file.fd.IsOpen()) {
    // Taken before the message is built, since building it may change errno.
    const Errno err(errno);
    job.Fail("cannot read " + name + ": " + DosErrorWords(DosCodeOf(err, IoKind::kOpen)));
    return FailWith(file.error, ZIP_ER_OPEN, err);
  }
  return 0;
}

// A read that comes back short once the listed size is in has met the
// end of the file: the read that would only say so is not made.
zip_int64_t ReadFile(FileSource& file, void* data, zip_uint64_t length) {
  if (file.atEnd) return 0;
  for (;;) {
    ssize_t n = ::read(file.fd.get(), data, length);
    if (n >= 0) {
      file.taken += static_cast<uint64_t>(n);
      // For a listed size of 300 and a buffer of 8192, the first read gives 300, sets atEnd, and
      // the next call returns 0 without a read. If the file has changed size since the listing,
      // reading goes on until a read gives 0.
      file.atEnd =
          n == 0 || (static_cast<zip_uint64_t>(n) < length && file.taken == file.file.size);
      return n;
    }
    // A signal that interrupts the read is no failure; the same read is made again.
    if (errno == EINTR) continue;
    const Errno err(errno);
    file.job->Fail("cannot read " + file.file.name + ": " +
                   DosErrorWords(DosCodeOf(err, IoKind::kRead)));
    return FailWith(file.error, ZIP_ER_READ, err);
  }
}

zip_int64_t FileCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  FileSource& file = *static_cast<FileSource*>(state);
  switch (command) {
    case ZIP_SOURCE_SUPPORTS:
      // The readable set does not include the attributes command, so it is added by hand; -1 ends
      // the argument list.
      return ZIP_SOURCE_SUPPORTS_READABLE |
             zip_source_make_command_bitmap(ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_STAT:
      return StatFile(file, data, length);
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
      return FileAttributes(file, data, length);
    case ZIP_SOURCE_OPEN:
      return OpenFile(file);
    case ZIP_SOURCE_READ:
      return ReadFile(file, data, length);
    case ZIP_SOURCE_CLOSE:
      file.fd.Reset();
      return 0;
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&file.error, data, length);
    // Only what the object holds is released here. The object itself belongs to the sources vector
    // in WriteArchive.
    case ZIP_SOURCE_FREE:
      file.fd.Reset();
      zip_error_fini(&file.error);
      return 0;
    default:
      return FailWith(file.error, ZIP_ER_OPNOTSUPP);
  }
}

struct SinkSource {
  PackJob* job;
  ArchiveSink* sink;
  std::string shownName;
  zip_error_t error;

  // Turns a result of the sink into libzip's convention, 0 or -1, and records the reason in words
  // on failure.
  zip_int64_t Check(Errno err) {
    if (!err) return 0;
    job->Fail("cannot write " + shownName + ": " + DosErrorWords(DosCodeOf(err, IoKind::kWrite)));
    return FailWith(error, ZIP_ER_WRITE, err);
  }
};

zip_int64_t SeekSink(SinkSource& sink, void* data, zip_uint64_t length) {
  // libzip passes an offset and an origin; this works out the absolute position from the current
  // one and the size. A negative result has already set the error, and the sink's position stays
  // as it was.
  zip_int64_t position = zip_source_seek_compute_offset(sink.sink->Tell(), sink.sink->Size(), data,
                                                        length, &sink.error);
  if (position < 0) return -1;
  sink.sink->Seek(static_cast<uint64_t>(position));
  return 0;
}

zip_int64_t SinkCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  SinkSource& sink = *static_cast<SinkSource*>(state);
  switch (command) {
    case ZIP_SOURCE_SUPPORTS:
      // The writable set includes the seekable one, so read, seek and tell need the empty answers
      // below, although nothing is read back from the sink.
      return ZIP_SOURCE_SUPPORTS_WRITABLE |
             zip_source_make_command_bitmap(ZIP_SOURCE_ACCEPT_EMPTY, -1);
    case ZIP_SOURCE_ACCEPT_EMPTY:
      return 0;
    case ZIP_SOURCE_STAT: {
      // Always a new archive: nothing of an old one is read.
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &sink.error);
      if (!st) return -1;
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE;
      st->size = 0;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_REMOVE:
    // Nothing to release: the state lives on WriteArchive's stack, which also ends its error, and
    // the sink belongs to PackFiles.
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
      return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
      return sink.Check(sink.sink->Begin());
    case ZIP_SOURCE_WRITE:
      if (sink.Check(sink.sink->Write(data, length)) < 0) return -1;
      // The sink takes a block whole or fails, so success means the full length.
      return static_cast<zip_int64_t>(length);
    case ZIP_SOURCE_SEEK_WRITE:
      return SeekSink(sink, data, length);
    case ZIP_SOURCE_TELL_WRITE:
      return static_cast<zip_int64_t>(sink.sink->Tell());
    case ZIP_SOURCE_COMMIT_WRITE:
      // This runs inside zip_close, so a true result of WriteArchive means the pack is already in
      // place.
      return sink.Check(sink.sink->Commit());
    case ZIP_SOURCE_ROLLBACK_WRITE:
      sink.sink->Rollback();
      return 0;
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&sink.error, data, length);
    default:
      return FailWith(sink.error, ZIP_ER_OPNOTSUPP);
  }
}

// Queues one file; libzip reads it only when the archive is written.
bool AddFile(zip_t* archive, PackJob& job, std::vector<std::unique_ptr<FileSource>>& files,
             const PackedFile& packed) {
  // Each object has its own allocation: when the vector grows, only the pointers move, and the
  // address given to libzip stays valid.
  files.push_back(std::make_unique<FileSource>(FileSource{&job, packed, {}, 0, false, {}}));
  FileSource& file = *files.back();
  zip_error_init(&file.error);
  zip_source_t* source = zip_source_function_create(FileCallback, &file, nullptr);
  if (!source) return false;
  zip_int64_t index = zip_file_add(archive, packed.name.c_str(), source, ZIP_FL_ENC_CP437);
  if (index < 0) {
    // The archive owns the source only after a successful add; until then it must be freed here.
    zip_source_free(source);
    return false;
  }
  zip_uint64_t entry = static_cast<zip_uint64_t>(index);
  return zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, kDeflateLevel) == 0;
}

// Writes the archive; false when libzip or a callback failed.
bool WriteArchive(PackJob& job, ArchiveSink& sink, std::string_view shownName,
                  const std::vector<PackedFile>& files) {
  SinkSource sinkState{&job, &sink, std::string(shownName), {}};
  zip_error_init(&sinkState.error);
  zip_error_t error;
  zip_error_init(&error);
  bool written = false;
  if (zip_source_t* source = zip_source_function_create(SinkCallback, &sinkState, &error)) {
    zip_t* archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed open leaves the source with the caller, while a successful one hands it to the
    // archive.
    if (!archive) zip_source_free(source);
    // Declared outside the close and discard below, so the file states are still alive when libzip
    // calls back to free its sources.
    std::vector<std::unique_ptr<FileSource>> sources;
    bool added = archive != nullptr;
    for (size_t i = 0; added && i < files.size(); ++i)
      added = AddFile(archive, job, sources, files[i]);
    if (added && zip_close(archive) == 0) {
      written = true;
    } else if (archive) {
      // The text is read before zip_discard, which frees the archive it belongs to. A failed
      // zip_close leaves the archive open, so the discard is needed.
      if (added) job.Fail(zip_strerror(archive));
      zip_discard(archive);
    }
  }
  // Takes effect only when no reason was recorded before, for instance when the sink's source or
  // the archive could not be created.
  if (!written) job.Fail(zip_error_strerror(&error));
  zip_error_fini(&error);
  zip_error_fini(&sinkState.error);
  return written;
}

}  // namespace

std::optional<std::string> PackRefusal(const DoorDir& door, const std::vector<std::string>& names) {
  std::vector<PackedFile> files;
  files.reserve(names.size());
  for (const std::string& name : names) {
    struct stat info;
    // A file whose status cannot be had counts as empty, so it still takes part in the checks for
    // number and double spelling.
    uint64_t size = ::fstatat(door.fd(), name.c_str(), &info, 0) == 0 ? info.st_size : 0;
    files.push_back(PackedFile{name, size});
  }
  return UnpackRefusal(files);
}

bool PackFiles(const DoorDir& door, std::string_view archivePath,
               const std::vector<PackedFile>& files, ArchiverOutput& output) {
  SettleProcessForArchives();
  std::string shownName = ShownName(archivePath);
  if (files.empty()) {
    output.Line("PKZIP: Nothing to do: no file matches.");
    return false;
  }
  // Tested before the sink exists, so a refused pack creates no temporary file.
  if (std::optional<std::string> refusal = UnpackRefusal(files)) {
    output.Line("PKZIP: " + *refusal + "; " + shownName + " was left as it was.");
    return false;
  }
  if (door.IsReadOnly(archivePath)) {
    output.Line("PKZIP: " + shownName + " is read-only and was left as it was.");
    return false;
  }
  output.Line("Creating " + shownName);
  output.StartFiles(files.size(), "Packing");
  PackJob job{door, output, {}};
  ArchiveSink sink(door, door.SpellingForWrite(archivePath));
  bool written = WriteArchive(job, sink, shownName, files);
  output.EndFiles();
  // Must come before the failure report: after a cancelled run the caller gets the held exception,
  // not a message about libzip. It is also raised when the pack was written but EndFiles met the
  // interruption.
  if (output.Interrupted()) output.RethrowInterruption();
  if (!written) {
    output.Line("PKZIP: " + job.failure + "; " + shownName + " was left as it was.");
    return false;
  }
  output.Line("Packed " + FileCount(files.size()) + " into " + shownName + ".");
  return true;
}

}  // namespace vak
