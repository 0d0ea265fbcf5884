// Reading the end record, the central directory and each local header of
// a zip archive, and checking that every entry has bytes of its own.
#include "platform/archive/zip_layout.h"

#include <algorithm>

namespace vak {

namespace {

// Turns a zip archive's own headers into a list of entries with known data positions, or into a
// phrase that names the problem. ReadZipLayout finds the end record in the archive's tail, loads
// the directory it points to in one read and parses it header by header, following each central
// header at once to its local header. The helpers return an empty string for success, and the
// first problem ends the parsing. Byte ranges are compared last, because that needs the data
// offset of every entry.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr size_t kMaxDirectorySize = 16u << 20;  // 65535 entries of generous names
constexpr uint32_t kDescriptorSize = 12;         // without its optional signature
constexpr uint32_t kZip64Marker = 0xFFFFFFFF;

// Both bytes pass through unsigned char, since a plain char of 0x80 or more may be negative and
// its sign bits would spoil the OR. The bytes 50 4B give 0x4B50.
uint16_t Le16(const char* p) {
  return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1])
                                                                      << 8);
}

uint32_t Le32(const char* p) {
  return static_cast<uint32_t>(Le16(p)) | static_cast<uint32_t>(Le16(p + 2)) << 16;
}

// Filled only when FindEndRecord returns an empty string; by then the count is below 0xFFFF and
// neither 32-bit field holds the ZIP64 marker.
struct EndRecord {
  uint64_t offset = 0;
  uint16_t entryCount = 0;
  uint32_t directorySize = 0;
  uint32_t directoryOffset = 0;
};

// The end record nearest the end whose directory ends right where it
// starts; the problem when there is none that fits.
std::string FindEndRecord(uint64_t archiveSize, const ReadArchiveBytes& read, EndRecord& end) {
  if (archiveSize < kEndRecordSize) return "not a zip archive, or cut short";
  // The record ends in a comment of at most 65535 bytes, so it must start within the last 22 +
  // 65535 = 65557 bytes.
  uint64_t tailSize = std::min<uint64_t>(archiveSize, kEndRecordSize + kMaxCommentSize);
  std::string tail(tailSize, '\0');
  uint64_t tailStart = archiveSize - tailSize;
  if (!read(tailStart, tail.data(), tail.size())) return "cannot be read";
  std::string problem = "not a zip archive, or cut short";
  // Starts one past the last place where 22 bytes fit, as the condition decrements before the body
  // runs. A tail of exactly 22 bytes starts at 1 and tests position 0 alone.
  for (size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
    const char* p = tail.data() + at;
    if (Le32(p) != kEndSignature) continue;
    uint64_t offset = tailStart + at;
    // A signature whose comment would run past the archive's end is taken for chance bytes, and
    // the search goes on towards the front.
    if (offset + kEndRecordSize + Le16(p + 20) > archiveSize) continue;
    if (Le16(p + 4) != 0 || Le16(p + 6) != 0 || Le16(p + 8) != Le16(p + 10))
      return "spans several disks";
    if (Le16(p + 10) == 0xFFFF || Le32(p + 12) == kZip64Marker || Le32(p + 16) == kZip64Marker)
      return "uses ZIP64, which DOS archivers cannot read";
    // The locator sits directly before the end record; the bound on the position keeps this look
    // backwards inside the tail.
    if (at >= kZip64LocatorSize && Le32(p - kZip64LocatorSize) == kZip64LocatorSignature)
      return "uses ZIP64, which DOS archivers cannot read";
    // A directory of 200 bytes at offset 1000 needs its end record at 1200. The sum is made in 64
    // bits so that it cannot wrap. A mismatch is only remembered, since a record nearer the front
    // may still fit.
    if (static_cast<uint64_t>(Le32(p + 16)) + Le32(p + 12) != offset) {
      problem = "its directory is not where its end record says";
      continue;
    }
    end = EndRecord{offset, Le16(p + 10), Le32(p + 12), Le32(p + 16)};
    return {};
  }
  return problem;
}

// Parses one central directory header at pos; the problem, if any.
std::string ParseCentralHeader(const std::string& directory, size_t& pos, ZipEntryLayout& entry) {
  // The position only ever moves past bytes already checked, so it stays within the directory and
  // this subtraction cannot wrap.
  if (directory.size() - pos < kCentralHeaderSize) return "its directory is cut short";
  const char* p = directory.data() + pos;
  if (Le32(p) != kCentralSignature) return "its directory is damaged";
  size_t nameLength = Le16(p + 28);
  size_t variable = nameLength + Le16(p + 30) + Le16(p + 32);
  if (directory.size() - pos - kCentralHeaderSize < variable) return "its directory is cut short";
  if (Le16(p + 34) != 0) return "spans several disks";
  entry.versionMadeBy = Le16(p + 4);
  entry.versionNeeded = Le16(p + 6);
  entry.flags = Le16(p + 8);
  entry.method = Le16(p + 10);
  entry.crc = Le32(p + 16);
  entry.compressedSize = Le32(p + 20);
  entry.size = Le32(p + 24);
  entry.externalAttributes = Le32(p + 38);
  entry.extraLength = Le16(p + 30);
  entry.localOffset = Le32(p + 42);
  entry.name.assign(p + kCentralHeaderSize, nameLength);
  if (entry.compressedSize == kZip64Marker || entry.size == kZip64Marker ||
      entry.localOffset == kZip64Marker)
    return "uses ZIP64, which DOS archivers cannot read";
  // Steps over the name, extra field and comment to the next header; a header with a problem
  // leaves the position where it was.
  pos += kCentralHeaderSize + variable;
  return {};
}

// Finds where the entry's data starts from its local header.
std::string ReadLocalHeader(const ReadArchiveBytes& read, uint64_t directoryOffset,
                            ZipEntryLayout& entry) {
  char header[kLocalHeaderSize];
  // The order matters: the header must lie wholly before the directory, then be read, and only
  // then is its signature looked at.
  if (entry.localOffset + kLocalHeaderSize > directoryOffset ||
      !read(entry.localOffset, header, sizeof header) || Le32(header) != kLocalSignature)
    return "an entry's header is missing or damaged";
  size_t nameLength = Le16(header + 26);
  // The extra field's length comes from the local header, since it may differ from the
  // directory's. A header at 100 with a name of 8 bytes and no extra field puts the data at 100 +
  // 30 + 8 = 138.
  entry.dataOffset = entry.localOffset + kLocalHeaderSize + nameLength + Le16(header + 28);
  std::string localName(nameLength, '\0');
  if (entry.dataOffset > directoryOffset ||
      !read(entry.localOffset + kLocalHeaderSize, localName.data(), nameLength))
    return "an entry's header is damaged";
  if (localName != entry.name) return "an entry's header names another file than its directory";
  uint64_t end = entry.dataOffset + entry.compressedSize;
  // Only the shortest descriptor is counted, so an entry that leaves out the optional signature is
  // not refused.
  if (entry.flags & 0x08) end += kDescriptorSize;
  if (end > directoryOffset) return "an entry runs past the end of the data";
  return {};
}

// True when two entries claim the same bytes.
bool EntriesOverlap(const std::vector<ZipEntryLayout>& entries) {
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  spans.reserve(entries.size());
  for (const ZipEntryLayout& entry : entries) {
    uint64_t end = entry.dataOffset + entry.compressedSize;
    if (entry.flags & 0x08) end += kDescriptorSize;
    spans.emplace_back(entry.localOffset, end);
  }
  // Once sorted by start, neighbours are enough: if each span starts at or after the end of the
  // one before, it is clear of all earlier ones too. Spans 0 to 150 and 150 to 300 merely touch; a
  // second start of 149 is an overlap.
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].first < spans[i - 1].second) return true;
  return false;
}

}  // namespace

ZipLayout ReadZipLayout(uint64_t archiveSize, const ReadArchiveBytes& read) {
  ZipLayout layout;
  EndRecord end;
  layout.problem = FindEndRecord(archiveSize, read, end);
  if (!layout.problem.empty()) return layout;
  // Checked before the buffer is allocated, as the size is whatever the archive states.
  if (end.directorySize > kMaxDirectorySize) {
    layout.problem = "its directory is too large";
    return layout;
  }
  std::string directory(end.directorySize, '\0');
  if (!read(end.directoryOffset, directory.data(), directory.size())) {
    layout.problem = "cannot be read";
    return layout;
  }
  size_t pos = 0;
  for (size_t i = 0; i < end.entryCount && layout.problem.empty(); ++i) {
    ZipEntryLayout entry;
    layout.problem = ParseCentralHeader(directory, pos, entry);
    if (layout.problem.empty()) layout.problem = ReadLocalHeader(read, end.directoryOffset, entry);
    layout.entries.push_back(std::move(entry));
  }
  // Catches a count that is too low; one that is too high has already failed in
  // ParseCentralHeader, which runs out of bytes.
  if (layout.problem.empty() && pos != directory.size())
    layout.problem = "its directory holds more than its end record counts";
  if (layout.problem.empty() && EntriesOverlap(layout.entries))
    layout.problem = "its entries overlap, a trick of zip bombs";
  // The entry that failed was added to the list as well, so a layout with a problem is emptied and
  // callers never see half-filled entries.
  if (!layout.problem.empty()) layout.entries.clear();
  return layout;
}

}  // namespace vak
