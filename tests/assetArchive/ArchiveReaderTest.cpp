// The archive reader over archives made by the packer (every version, stored and compressed, each key kind) and
// over damaged ones.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "assetArchive/ArchiveCipher.h"
#include "assetArchive/ArchivedFileStream.h"
#include "assetArchive/ArchiveState.h"
#include "tests/assetArchive/ArchiveTestTree.h"

namespace {

// Reads until read returns zero, so an empty file gives an empty string; with 777-byte chunks a
// 1000-byte file arrives as 777 then 223 bytes.
std::string readAll(ArchivedFileStream& stream) {
  std::string out;
  char chunk[777];
  for (std::size_t got; (got = stream.read(chunk, sizeof chunk)) > 0;) out.append(chunk, got);
  return out;
}

// One way of keying an archive: packKey and fallback go into the packer's options, readKey is what
// openArchiveFile receives, and name labels the trace.
struct KeyKind {
  const char* name;
  std::optional<std::string> packKey;
  bool fallback;
  const char* readKey;
};

TEST(ArchiveReader, ReturnsEveryFileOfEveryVersionByteExact) {
  const KeyKind keys[] = {
      {"key text", "abcde", false, "abcde"},
      {"no key text", std::nullopt, false, nullptr},
      {"fallback key", std::nullopt, true, "abcde"},
  };
  // Versions 0 to 6, two compressions and three key kinds make 42 archives, each packed, opened
  // and read in full.
  for (int version = 0; version <= 6; ++version) {
    for (ArchiveCompression compression : {ArchiveCompression::Store, ArchiveCompression::Compress}) {
      for (const KeyKind& key : keys) {
        SCOPED_TRACE("version " + std::to_string(version) + ", " + key.name +
                     (compression == ArchiveCompression::Store ? ", stored" : ", compressed"));
        ArchiveState archive;
        // The packer options are version, key, fallback flag and code page 932; the archive must
        // open with status 0 and then report the packed version.
        ASSERT_EQ(archive.openArchiveFile("test.atx",
                                          key.readKey,
                                          memoryOpener(packTestTree({version, key.packKey, key.fallback, 932}, compression))),
                  0);
        EXPECT_EQ(archive.header().version, version);
        for (const TestTreeFile& file : testTree()) {
          ArchivedFileStream stream;
          ASSERT_EQ(stream.openArchivedFile(archive, file.path, 0), 0) << file.path;
          EXPECT_EQ(readAll(stream), file.data) << file.path;
          const std::optional<ArchiveFileEntry> entry = archive.findArchiveFile(file.path);
          // Versions 0 and 1 keep files stored even when Compress is asked, so the flag is
          // expected only from version 2 on with Compress.
          EXPECT_EQ(entry->compressed, version >= 2 && compression == ArchiveCompression::Compress) << file.path;
        }
      }
    }
  }
}

TEST(ArchiveReader, LooksUpPathsWithoutRegardToLetterCase) {
  ArchiveState archive;
  // Default packer options; every lookup below runs against this one archive.
  ASSERT_EQ(archive.openArchiveFile("test.atx", nullptr, memoryOpener(packTestTree({}, ArchiveCompression::Store))), 0);
  const struct {
    const char* path;
    bool found;
  } cases[] = {
      {"BACK.PNG", true},
      {"back.png", true},
      {"SUB/DEEP/data.BIN", true},
      {"sub\\deep\\data.bin", true},
      {"/sub/repeat.txt", true},
      {"sub/./deep/../repeat.txt", true},
      {"\x95\x5C\\\x83\x61\x83\x5C.TXT", true},
      {"\x95\x5C/\x83\x41\x83\x5C.txt", false},  // the second byte 0x61 is not a letter
      {"sub", false},                            // a directory is no file
      {"sub/", false},
      {"readme.txt/x", false},  // a path through a file
      {"emptyFolder", false},
      {"missing.txt", false},
      {"sub/deep/missing/Data.bin", false},
      {"..", false},
      {"../readme.txt", false},
      {"", false},
  };
  // Backslash counts as slash, a leading slash is ignored, . and .. are resolved, and case is
  // folded only for bytes not taken as the second byte of a two-byte character; folders, paths
  // through files and paths leaving the root are not found.
  for (const auto& c : cases) EXPECT_EQ(archive.findArchiveFile(c.path).has_value(), c.found) << c.path;
}

TEST(ArchiveReader, ReadsSeeksAndEndFlagFollowTheStreamRules) {
  for (ArchiveCompression compression : {ArchiveCompression::Store, ArchiveCompression::Compress}) {
    ArchiveState archive;
    ASSERT_EQ(archive.openArchiveFile("test.atx", nullptr, memoryOpener(packTestTree({}, compression))), 0);
    // Entry 3 of the tree is sub/repeat.txt, a text of at least 20000 bytes.
    const std::string text = testTree()[3].data;
    ArchivedFileStream a;
    ArchivedFileStream b;
    ASSERT_EQ(a.openArchivedFile(archive, "sub/repeat.txt", 0), 0);
    ASSERT_EQ(b.openArchivedFile(archive, "sub/repeat.txt", 0), 0);
    char buffer[100];
    // Whence 2 counts from the end, so the next read returns exactly the last 10 bytes even though
    // 100 are asked.
    ASSERT_EQ(a.seek(-10, 2), 0);
    EXPECT_EQ(a.read(buffer, 100), 10u);
    EXPECT_EQ(std::string(buffer, 10), text.substr(text.size() - 10));
    // A read that stops exactly at the end leaves the end flag clear; only the following read,
    // which returns zero, sets it to -1.
    EXPECT_EQ(a.eof(), 0);
    EXPECT_EQ(a.read(buffer, 100), 0u);
    EXPECT_EQ(a.eof(), -1);
    // A target before the start is clamped to 0 and still succeeds, and the seek clears the end
    // flag; a target past the end is likewise clamped to the size.
    EXPECT_EQ(a.seek(-5, 0), 0);
    EXPECT_EQ(a.eof(), 0);
    EXPECT_EQ(a.tell(), 0);
    EXPECT_EQ(a.seek(5, 2), 0);
    EXPECT_EQ(a.tell(), static_cast<std::int64_t>(text.size()));
    // Whence 3 is none of the three origins and fails with -1.
    EXPECT_EQ(a.seek(0, 3), -1);
    // The second stream keeps its own position.
    EXPECT_EQ(b.read(buffer, 7), 7u);
    EXPECT_EQ(b.read(buffer + 7, 5), 5u);
    // tell counts decoded bytes, 7 + 5 = 12, for the compressed entry as well.
    EXPECT_EQ(std::string(buffer, 12), text.substr(0, 12));
    EXPECT_EQ(b.tell(), 12);
  }
}

TEST(ArchiveReader, FromVersionFiveEqualFilesAreEncipheredAlike) {
  for (int version : {4, 5}) {
    ArchivePacker packer({version, "abcde", false, 932});
    packer.addFile("a.bin", "same content!", ArchiveCompression::Store);  // 13 bytes: the offsets differ mod 12
    packer.addFile("b.bin", "same content!", ArchiveCompression::Store);
    const std::string archive = packer.pack();
    // Both versions here are 4 or above, so the data starts at 28 and the two 13-byte copies sit
    // back to back from there.
    const std::size_t dataStart = version >= 4 ? 28 : 24;
    // Version 4 enciphers as one stream by position, so the two copies differ; version 5 must give
    // identical bytes.
    EXPECT_EQ(archive.substr(dataStart, 13) == archive.substr(dataStart + 13, 13), version == 5) << version;
  }
}

TEST(ArchiveReader, CodePagesDecideWhichBytesLeadATwoByteCharacter) {
  // Under 949 "\xA1\x61" is one character, so its upper-case copy keeps 0x61; under the Shift-JIS rule (also for
  // no code page) 0xA1 is a character of its own and the 0x61 after it is raised.
  const struct {
    std::uint64_t packedCodePage;
    int version;
    bool upperHalfSet;  // 949 with a non-zero upper half, which counts as no code page
    const char* lookup;
  } cases[] = {{949, 6, false, "\xA1\x61.TXT"},
               {932, 6, false, "\xA1\x41.TXT"},
               {0, 6, true, "\xA1\x41.TXT"},
               {0, 3, false, "\xA1\x41.TXT"}};
  for (const auto& c : cases) {
    ArchivePacker packer({c.version, std::nullopt, false, c.packedCodePage});
    packer.addFile("\xA1\x61.txt", "x", ArchiveCompression::Store);
    std::string bytes = packer.pack();
    // The packer used no key, so the no-key archive key applies; since the cipher is its own
    // inverse, the first call deciphers the 48 header bytes, the copy writes 949 into the low half
    // of the code page at offset 40 and 1 into byte 45, and the second call enciphers again.
    if (c.upperHalfSet) {
      const ArchiveKey key = makeArchiveKey(nullptr);
      cipherArchiveData(bytes.data(), 48, 0, key);
      const char codePage[8] = {'\xB5', '\x03', 0, 0, 0, 1, 0, 0};
      std::memcpy(bytes.data() + 40, codePage, sizeof codePage);
      cipherArchiveData(bytes.data(), 48, 0, key);
    }
    ArchiveState archive;
    ASSERT_EQ(archive.openArchiveFile("test.atx", nullptr, memoryOpener(bytes)), 0);
    // Each case looks the name up in the case folding its code page should produce.
    EXPECT_TRUE(archive.findArchiveFile(c.lookup).has_value()) << c.packedCodePage << " v" << c.version;
  }
}

TEST(ArchiveReader, RefusesARecordInUseAndAWrongKey) {
  const std::string bytes = packTestTree({6, "abcde", false, 932}, ArchiveCompression::Store);
  ArchiveState archive;
  // A key differing in its last letter must fail and leave the state closed.
  EXPECT_EQ(archive.openArchiveFile("test.atx", "abcdf", memoryOpener(bytes)), -1);
  EXPECT_FALSE(archive.isOpen());
  // The opener was made for test.atx; opening other.atx through it must fail.
  EXPECT_EQ(archive.openArchiveFile("other.atx", "abcde", memoryOpener(bytes)), -1);
  ASSERT_EQ(archive.openArchiveFile("test.atx", "abcde", memoryOpener(bytes)), 0);
  // A second open on a state that is already open fails, even with the same name and key.
  EXPECT_EQ(archive.openArchiveFile("test.atx", "abcde", memoryOpener(bytes)), -1);
  archive.closeArchive();
  // After closeArchive, lookups find nothing, even for a name the archive held.
  EXPECT_FALSE(archive.findArchiveFile("readme.txt").has_value());
}

}  // namespace
