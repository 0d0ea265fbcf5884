/*
 * Builds zip archives in memory field by field, so that headers can disagree with the data they
 * describe. Add and its short forms collect entries and AliasOf collects extra names; nothing is
 * encoded until Build, which writes the local headers with their data, then the central directory,
 * then the end record. Deflate borrows libzip for the compression alone and cuts the raw data out
 * of the archive it makes.
 */
#include "tests/support/zip_bytes.h"

#include <zip.h>

#include <array>
#include <stdexcept>

namespace vak::test {

namespace {

// Zip fields are little-endian: 0x0403 goes out as the bytes 03 04.
void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

uint32_t Get16(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

uint32_t Get32(const std::string& bytes, size_t at) {
  return Get16(bytes, at) | Get16(bytes, at + 2) << 16;
}

// Hours start at bit 11 and minutes at bit 5; a fixed time keeps the built bytes the same on every
// run.
constexpr uint32_t kDosTime = (12u << 11) | (30u << 5);                  // 12:30:00
constexpr uint32_t kDosDate = ((2024u - 1980u) << 9) | (5u << 5) | 17u;  // 17 May 2024

struct StoredEntry {
  std::string data;
  uint32_t crc;
  uint32_t size;
};

// Only the checksum and the uncompressed size can be overridden. Ten stored bytes with a
// declaredSize of 5 get headers that claim 5 uncompressed and 10 compressed.
StoredEntry StoredForm(const ZipEntryFields& entry) {
  std::string data = entry.method == 8 ? Deflate(entry.content) : entry.content;
  uint32_t size = entry.declaredSize.value_or(static_cast<uint32_t>(entry.content.size()));
  return {data, entry.crc.value_or(Crc32(entry.content)), size};
}

// The local header and the directory entry share this run of fields, so both repeat the same
// claims.
void PutHeaderFields(std::string& out, const ZipEntryFields& entry, const StoredEntry& stored) {
  Put16(out, entry.flags);
  Put16(out, entry.method);
  Put16(out, kDosTime);
  Put16(out, kDosDate);
  Put32(out, stored.crc);
  Put32(out, static_cast<uint32_t>(stored.data.size()));
  Put32(out, stored.size);
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Bits are taken lowest first, which is why the polynomial is in its reversed form and the
      // shift goes right.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (char b : bytes) crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string Deflate(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close gives up the archive's reference to this source; the extra one keeps the finished
  // bytes readable until zip_source_free below.
  zip_source_keep(memory);
  zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
  // libzip does not copy these bytes and reads them only in zip_close, so they must live until
  // then.
  zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  zip_int64_t index = zip_file_add(archive, "x", data, 0);
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  if (zip_close(archive) != 0) throw std::runtime_error("libzip could not deflate");
  std::string built;
  zip_source_open(memory);
  char buffer[4096];
  for (zip_int64_t n; (n = zip_source_read(memory, buffer, sizeof buffer)) > 0;)
    built.append(buffer, static_cast<size_t>(n));
  zip_source_close(memory);
  zip_source_free(memory);
  zip_error_fini(&error);
  // Offset 8 of the local header holds the method; anything but 8 would mean the data is not
  // deflated.
  if (Get16(built, 8) != 8) throw std::runtime_error("libzip stored the test bytes");
  // The data follows the 30 fixed bytes, the name and the extra field, whose lengths stand at 26
  // and 28. With the name "x" and no extra field it starts at 31.
  size_t start = 30 + Get16(built, 26) + Get16(built, 28);
  return built.substr(start, Get32(built, 18));
}

ZipBytes& ZipBytes::Add(ZipEntryFields entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

ZipBytes& ZipBytes::Stored(std::string name, std::string content) {
  return Add(ZipEntryFields(std::move(name), std::move(content)));
}

ZipBytes& ZipBytes::Deflated(std::string name, std::string content) {
  ZipEntryFields entry(std::move(name), std::move(content));
  entry.method = 8;
  return Add(std::move(entry));
}

// The index is looked up only in Build, so entry i must have been added by then.
ZipBytes& ZipBytes::AliasOf(size_t i, std::string name) {
  aliases_.push_back({i, std::move(name)});
  return *this;
}

std::string ZipBytes::Build() const {
  std::string out, directory;
  std::vector<uint32_t> offsets;
  std::vector<StoredEntry> forms;
  for (const ZipEntryFields& entry : entries_) {
    forms.push_back(StoredForm(entry));
    // Taken before the header is written, since the directory must point at the header's first
    // byte.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    // Only the local header uses localName; the directory keeps the entry's own name.
    const std::string& localName = entry.localName ? *entry.localName : entry.name;
    Put32(out, 0x04034b50);
    Put16(out, 20);
    PutHeaderFields(out, entry, forms.back());
    Put16(out, static_cast<uint32_t>(localName.size()));
    Put16(out, 0);
    out += localName;
    out += forms.back().data;
  }
  auto central = [&](const ZipEntryFields& entry, const StoredEntry& form, uint32_t offset,
                     const std::string& name) {
    Put32(directory, 0x02014b50);
    Put16(directory, entry.versionMadeBy);
    Put16(directory, 20);
    PutHeaderFields(directory, entry, form);
    Put16(directory, static_cast<uint32_t>(name.size()));
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, entry.externalAttributes);
    Put32(directory, offset);
    directory += name;
  };
  for (size_t i = 0; i < entries_.size(); ++i)
    central(entries_[i], forms[i], offsets[i], entries_[i].name);
  // An alias repeats the entry's offset and adds no data, so two names lead to the same bytes.
  for (const Alias& alias : aliases_)
    central(entries_[alias.entry], forms[alias.entry], offsets[alias.entry], alias.name);
  // Must be read before the directory is appended, while the size of out is still where the
  // directory begins.
  uint32_t directoryOffset = static_cast<uint32_t>(out.size());
  out += directory;
  // Aliases count as entries too: two entries and one alias give 3.
  uint32_t count = static_cast<uint32_t>(entries_.size() + aliases_.size());
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, count);
  Put16(out, count);
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, directoryOffset);
  Put16(out, 0);
  return out;
}

// The room also carries one option, "Go back", which leads to room 1.
std::string RoomBytes(std::string_view title) {
  std::string text(title);
  return "7\r\n" + text + "\r\n7\r\nTester\r\nThe lantern flickers in " + text +
         ".\r\n`O\r\nGo back\r\n1\r\n";
}

}  // namespace vak::test
