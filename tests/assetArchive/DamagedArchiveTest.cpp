// Damaged and hostile archives: every field the reader trusts is broken in turn; the archive or the file fails
// cleanly (the sanitizer build checks that nothing is read or written out of bounds).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "assetArchive/ArchiveCipher.h"
#include "assetArchive/ArchivedFileStream.h"
#include "assetArchive/ArchiveState.h"
#include "tests/assetArchive/ArchiveTestTree.h"

namespace {

// Version 4 is one cipher stream from offset 0, so the whole file can be deciphered, edited and enciphered again.
constexpr int kVersion = 4;
// Byte sizes of one file entry and one directory entry in the table block, used to step from a
// table's start to entry i.
constexpr std::size_t kFileEntrySize = 44;
constexpr std::size_t kDirectoryEntrySize = 16;

// Three files, with b.txt compressed from 500 equal bytes; entry 3 is the folder made for
// dir/c.txt, and the damage cases address entries by these numbers.
std::string smallArchive() {
  ArchivePacker packer({kVersion, std::nullopt, false, 932});
  packer.addFile("a.txt", "stored file bytes", ArchiveCompression::Store);       // file entry 1
  packer.addFile("b.txt", std::string(500, 'b'), ArchiveCompression::Compress);  // file entry 2
  packer.addFile("dir/c.txt", "in a folder", ArchiveCompression::Store);         // file entry 4, folder entry 3
  return packer.pack();
}

// Holds the archive deciphered with the no-key archive key, so cases edit plain header and table
// fields; the cipher is its own inverse, so one cipherArchiveData call serves each direction.
class PlainArchive {
 public:
  explicit PlainArchive(std::string bytes) : bytes_(std::move(bytes)) { cipher(); }
  // Enciphers, copies and deciphers again, so the object stays plain and can be enciphered more
  // than once.
  std::string enciphered() {
    cipher();
    std::string out = bytes_;
    cipher();
    return out;
  }
  // memcpy reads a 4-byte field at any offset with no alignment needs, in the host's byte order.
  std::uint32_t get(std::size_t offset) const {
    std::uint32_t v;
    std::memcpy(&v, bytes_.data() + offset, 4);
    return v;
  }
  void put(std::size_t offset, std::uint32_t v) { std::memcpy(bytes_.data() + offset, &v, 4); }
  void put16(std::size_t offset, std::uint16_t v) { std::memcpy(bytes_.data() + offset, &v, 2); }
  std::size_t size() const { return bytes_.size(); }
  // Header words used here: 4 is the table block size, 8 the data start, 12 the table block start,
  // and 16 and 20 the file and directory tables' offsets inside the block. With the block at 1000
  // and the file table at 200, entry 2 lies at 1000 + 200 + 2 * 44 = 1288.
  std::size_t fileEntry(std::size_t i) const { return get(12) + get(16) + i * kFileEntrySize; }
  // Directory entry words: 8 holds the entry count and 12 where its entries start.
  std::size_t directoryEntry(std::size_t j) const { return get(12) + get(20) + j * kDirectoryEntrySize; }
  // File entry words: 0 is the name's offset from the block start, 32 the data offset from the
  // data start, 36 the data size and 40 the compressed size; for a folder entry, 32 points into
  // the directory table.
  std::size_t dataOf(std::size_t i) const { return get(8) + get(fileEntry(i) + 32); }
  std::size_t nameOf(std::size_t i) const { return get(12) + get(fileEntry(i)); }

 private:
  void cipher() { cipherArchiveData(bytes_.data(), bytes_.size(), 0, makeArchiveKey(nullptr)); }
  std::string bytes_;
};

// failingPath names the file whose open must fail while the archive itself still opens.
struct DamageCase {
  const char* name;
  std::function<void(PlainArchive&)> damage;
  const char* failingPath;  // null: the archive itself must fail
};

TEST(DamagedArchive, EveryBrokenFieldFailsCleanly) {
  const DamageCase cases[] = {
      {"version above 6", [](PlainArchive& a) { a.put16(2, 7); }, nullptr},
      {"huge table block", [](PlainArchive& a) { a.put(4, 0xFFFFFFFF); }, nullptr},
      {"empty table block", [](PlainArchive& a) { a.put(4, 0); }, nullptr},
      {"table block past the end", [](PlainArchive& a) { a.put(12, static_cast<std::uint32_t>(a.size())); }, nullptr},
      {"table block start wraps", [](PlainArchive& a) { a.put(12, 0xFFFFFFF0); }, nullptr},
      {"data start past the end", [](PlainArchive& a) { a.put(8, 0x7FFFFFFF); }, nullptr},
      {"file table past the block", [](PlainArchive& a) { a.put(16, a.get(4) + 1); }, nullptr},
      {"directory table past the block", [](PlainArchive& a) { a.put(20, 0xFFFFFFFF); }, nullptr},
      {"root with a huge count", [](PlainArchive& a) { a.put(a.directoryEntry(0) + 8, 0x40000000); }, nullptr},
      {"root entries past the table", [](PlainArchive& a) { a.put(a.directoryEntry(0) + 12, 0xFFFFFFF0); }, nullptr},
      {"data offset past the end", [](PlainArchive& a) { a.put(a.fileEntry(1) + 32, 0xFFFFFF00); }, "a.txt"},
      {"huge data size", [](PlainArchive& a) { a.put(a.fileEntry(1) + 36, 0xFFFFFFF0); }, "a.txt"},
      {"name offset past the names", [](PlainArchive& a) { a.put(a.fileEntry(1), 0xFFFFFFF0); }, "a.txt"},
      {"name longer than the names", [](PlainArchive& a) { a.put16(a.nameOf(1), 0xFFFF); }, "a.txt"},
      {"huge compressed size", [](PlainArchive& a) { a.put(a.fileEntry(2) + 40, 0xFFFFFFF0); }, "b.txt"},
      {"compressed size below the stream head", [](PlainArchive& a) { a.put(a.fileEntry(2) + 40, 5); }, "b.txt"},
      {"data size unlike the stream's", [](PlainArchive& a) { a.put(a.fileEntry(2) + 36, 499); }, "b.txt"},
      {"stream declares more than the file", [](PlainArchive& a) { a.put(a.dataOf(2), 501); }, "b.txt"},
      {"stream declares a huge size", [](PlainArchive& a) { a.put(a.dataOf(2), 0xFFFFFFFF); }, "b.txt"},
      {"stream longer than its file", [](PlainArchive& a) { a.put(a.dataOf(2) + 4, 0x10000); }, "b.txt"},
      {"folder entry past the table", [](PlainArchive& a) { a.put(a.fileEntry(3) + 32, 0xFFFFFFF0); }, "dir/c.txt"},
      {"folder with a huge count", [](PlainArchive& a) { a.put(a.directoryEntry(1) + 8, 0x7FFFFFFF); }, "dir/c.txt"},
  };
  // Each case starts from a fresh archive, damages one field in plain form and enciphers it again
  // before opening.
  for (const DamageCase& c : cases) {
    PlainArchive plain(smallArchive());
    c.damage(plain);
    ArchiveState archive;
    const int opened = archive.openArchiveFile("test.atx", nullptr, memoryOpener(plain.enciphered()));
    // Header and root damage must stop openArchiveFile; damage to one entry must leave the archive
    // usable and fail only that file's open, with the stream left closed.
    if (c.failingPath == nullptr) {
      EXPECT_EQ(opened, -1) << c.name;
      continue;
    }
    ASSERT_EQ(opened, 0) << c.name;
    ArchivedFileStream stream;
    EXPECT_EQ(stream.openArchivedFile(archive, c.failingPath, 0), -1) << c.name;
    EXPECT_FALSE(stream.isOpen()) << c.name;
  }
}

// Every prefix from 0 bytes to one short of the whole archive, for versions 2, 5 and 6 with a key
// and compressed data, must be refused at open.
TEST(DamagedArchive, TruncatedAnywhereFailsToOpen) {
  for (int version : {2, 5, 6}) {
    const std::string whole = packTestTree({version, "abcde", false, 932}, ArchiveCompression::Compress);
    for (std::size_t length = 0; length < whole.size(); ++length) {
      ArchiveState archive;
      EXPECT_EQ(archive.openArchiveFile("test.atx", "abcde", memoryOpener(whole.substr(0, length))), -1)
          << "version " << version << ", " << length << " bytes";
    }
  }
}

// An archive file that shrinks after it was opened: it still reports its old size.
class ShrinkingFile : public ArchiveFile {
 public:
  // available is shared with the test, so the readable length can be cut after the archive was
  // opened.
  ShrinkingFile(std::shared_ptr<const std::string> bytes, std::shared_ptr<std::size_t> available)
      : bytes_(std::move(bytes)), available_(std::move(available)) {}
  // Reports the full length even when fewer bytes remain readable.
  std::uint64_t size() const override { return bytes_->size(); }
  // Reads stop at the smaller of the available count and the real size; at or past that end the
  // result is 0, otherwise the count shrinks to what is left.
  std::size_t readAt(std::uint64_t offset, void* destination, std::size_t n) override {
    const std::size_t end = std::min(*available_, bytes_->size());
    if (offset >= end) return 0;
    n = std::min<std::size_t>(n, end - offset);
    std::memcpy(destination, bytes_->data() + offset, n);
    return n;
  }

 private:
  std::shared_ptr<const std::string> bytes_;
  std::shared_ptr<std::size_t> available_;
};

TEST(DamagedArchive, ShortReadsReturnWhatWasReadAndSetTheEndFlag) {
  const auto bytes = std::make_shared<const std::string>(smallArchive());
  const auto available = std::make_shared<std::size_t>(bytes->size());
  ArchiveState archive;
  ASSERT_EQ(archive.openArchiveFile(
                "test.atx", nullptr,
                [&](const std::string&) { return std::make_unique<ShrinkingFile>(bytes, available); }),
            0);
  ArchivedFileStream stored;
  ASSERT_EQ(stored.openArchivedFile(archive, "a.txt", 0), 0);
  // A plain copy only to find offsets; the archive still reads the enciphered bytes.
  const PlainArchive plain(*bytes);
  *available = plain.dataOf(1) + 6;
  char buffer[64];
  // The cut lies 6 bytes into a.txt's data, so only "stored" comes back; this short read sets the
  // end flag at once, and the position stays at 6.
  EXPECT_EQ(stored.read(buffer, sizeof buffer), 6u);
  EXPECT_EQ(std::string(buffer, 6), "stored");
  EXPECT_EQ(stored.eof(), -1);
  EXPECT_EQ(stored.read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(stored.tell(), 6);

  *available = plain.dataOf(2) + 10;  // inside the stream
  ArchivedFileStream compressed;
  // For the compressed file the cut lies inside its stream, and the open itself fails with -1.
  EXPECT_EQ(compressed.openArchivedFile(archive, "b.txt", 0), -1);
}

}  // namespace
