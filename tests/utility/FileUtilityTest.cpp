/*
 * Checks the file and text helpers through their results in a scratch working folder. Numbers are
 * parsed from the start of a string, and splitting keeps empty fields. A file is replaced through
 * a temporary name that stays within 255 bytes without splitting a character. A failed replace
 * leaves the old file whole and the replacement keeps its permissions, while a sweep removes only
 * leftover temporaries no open writer holds. The rest covers bounded head reads that refuse
 * anything but a regular file, sorted pre-order folder listings joined with backslashes, file-time
 * and time-stamp text, and code page conversions.
 */
#include "utility/FileUtility.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/filetime/FileTime.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/ReplacingFile.h"

namespace {

TEST(FileUtilityTest, NumbersAreReadFromTheStartOfTheText) {
  struct IntCase {
    const char* text;
    std::int64_t decimal;
    std::int32_t hex;
  };
  // Parsing stops at the first character that does not fit: "1F" gives decimal 1 but hex 0x1F.
  // Out-of-range text gives 0, not a clamped value, for example one past INT64_MAX for decimal or
  // 0x80000000 for 32-bit hex.
  const IntCase cases[] = {
      {"42", 42, 0x42},           {"  -17 rest", -17, -0x17},   {"+8", 8, 8},
      {"1F", 1, 0x1F},            {"ff", 0, 0xFF},              {"abc", 0, 0xABC},
      {"", 0, 0},                 {"-", 0, 0},                  {"x1", 0, 0},
      {"9223372036854775807", INT64_MAX, 0}, {"9223372036854775808", 0, 0}, {"7fffffff", 7, 0x7FFFFFFF},
      {"80000000", 80000000, 0},  {"\t\r\n12", 12, 0x12},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(stringToInt(c.text), c.decimal);
    EXPECT_EQ(hexStringToInt(c.text), c.hex);
  }
  // The optional form tells text with no number apart from a parsed zero, and trailing blanks do
  // not stop it.
  EXPECT_EQ(tryStringToInt("zero"), std::nullopt);
  EXPECT_EQ(tryStringToInt(" 0 "), 0);

  // As with integers, trailing text is ignored: " 1.5e2x" reads as 150.
  EXPECT_DOUBLE_EQ(stringToDouble(" 1.5e2x"), 150.0);
  EXPECT_DOUBLE_EQ(stringToDouble("-0.25"), -0.25);
  EXPECT_DOUBLE_EQ(stringToDouble("BPM"), 0.0);
}

TEST(FileUtilityTest, SplitKeepsEmptyFields) {
  struct Case {
    const char* text;
    const char* delimiter;
    std::vector<std::string> parts;
  };
  // n delimiters always give n+1 fields, so empty text is one empty field and "<><>" is three; an
  // empty delimiter leaves the text whole.
  const Case cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"", ",", {""}},
      {"a,", ",", {"a", ""}},
      {"abc", ",", {"abc"}},
      {"1.2.3.4<>name<>place", "<>", {"1.2.3.4", "name", "place"}},
      {"<><>", "<>", {"", "", ""}},
      {"abc", "", {"abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter);
    EXPECT_EQ(splitString(c.text, c.delimiter), c.parts);
  }
}

// The names in the working folder, sorted.
std::vector<std::string> folderEntries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
  // Sorting makes comparisons independent of directory iteration order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileUtilityTest, ReplacingAFileKeepsTheOldOneWholeOnFailure) {
  ScopedWorkingFolder folder;
  EXPECT_TRUE(writeFileReplacing("f.txt", "one"));
  EXPECT_TRUE(writeFileReplacing("f.txt", "two"));
  EXPECT_EQ(ScopedWorkingFolder::read("f.txt"), "two");
  // After two replacements only the target remains in the folder: no temporary is left behind.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"f.txt"});

  bool written = true;
  {
    // A 4-byte limit lets the old 3-byte content be but makes the 5-byte "three" fail, so the old
    // file must stay whole and its temporary must be gone.
    FileSizeLimit limit(4);
    written = writeFileReplacing("f.txt", "three");
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(ScopedWorkingFolder::read("f.txt"), "two");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"f.txt"});
  EXPECT_FALSE(writeFileReplacing("no/such/folder/f.txt", "x"));
}

// Names as long as the file system takes (255 bytes): the temporary name cuts the target's name, never splitting a
// character, and is still known as a temporary file.
TEST(FileUtilityTest, AFileWithANameAtTheLengthLimitCanBeReplaced) {
  ScopedWorkingFolder folder;
  std::string kana;
  for (int i = 0; i < 85; ++i) kana += "\xE3\x81\x82";  // 255 bytes of UTF-8, as the OS names it
  // The names are 255 single-byte characters, 255 bytes of 3-byte characters, and a 255-byte name
  // ending in an extension.
  for (const std::string& name : {std::string(255, 'a'), kana, std::string(251, 'b') + ".dat"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(writeFileReplacing(name, "first"));
    EXPECT_TRUE(writeFileReplacing(name, "second"));
    EXPECT_EQ(ScopedWorkingFolder::read(name), "second");
    {
      // Holding a ReplacingFile open keeps its temporary in the folder, so its name can be
      // inspected.
      ReplacingFile held(name);
      ASSERT_NE(held.file(), nullptr);
      const std::vector<std::string> entries = folderEntries();
      const auto temporary = std::find_if(entries.begin(), entries.end(), isTemporaryFileName);
      ASSERT_NE(temporary, entries.end());
      EXPECT_LE(temporary->size(), 255u);
      // The fixed suffix (a dot, 16 hex digits and ".vktmp", 23 bytes) is stripped to leave the
      // part taken from the target's name.
      const std::string kept = temporary->substr(0, temporary->size() - std::string(".0123456789abcdef.vktmp").size());
      EXPECT_TRUE(name.starts_with(kept)) << *temporary;
      EXPECT_EQ(kept.size() % (name == kana ? 3 : 1), 0u) << "no character is split";
    }
    // Once the held file goes out of scope its temporary is gone, leaving only the target.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{name});
    std::filesystem::remove(name);
  }
}

// FAT and exFAT (USB sticks) report 1530 bytes as their longest name, yet take 255 UTF-16 units, which 255 bytes of
// UTF-8 never exceed: whatever the file system reports above 255 bytes, or where it reports nothing, a temporary
// name keeps within 255 bytes; a lower limit is kept too. The target's name is kept whole where it fits.
TEST(FileUtilityTest, TemporaryNamesStayWithin255BytesWhateverTheFileSystemReports) {
  std::string kana;
  for (int i = 0; i < 85; ++i) kana += "\xE3\x81\x82";
  struct Case {
    long reported;
    std::size_t longest;
  };
  // Reports above 255, zero and negative values all expect 255, while 100 is kept as the limit.
  const Case cases[] = {{1530, 255}, {4096, 255}, {256, 255}, {255, 255}, {100, 100}, {0, 255}, {-1, 255}};
  const std::size_t added = std::string(".0123456789abcdef.vktmp").size();
  for (const std::string& name : {std::string(255, 'a'), kana, std::string(232, 'b'), std::string("set.ini")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(name.substr(0, 12) + "... of " + std::to_string(name.size()) + " bytes, reported " +
                   std::to_string(c.reported));
      const std::string temporary = temporaryFileNameFor(name, c.reported);
      EXPECT_LE(temporary.size(), c.longest);
      EXPECT_TRUE(isTemporaryFileName(temporary)) << temporary;
      // As much of the name as fits, in whole characters.
      const std::size_t characterBytes = name == kana ? 3 : 1;
      // With 23 suffix bytes, a 255-byte ASCII name under a 255 limit keeps 232 bytes, the
      // 3-byte-character name keeps 231, the 232-byte name keeps all 232, and under a limit of 100
      // they keep 77 and 75.
      const std::size_t keptBytes = std::min(name.size(), c.longest - added) / characterBytes * characterBytes;
      EXPECT_EQ(temporary.substr(0, temporary.size() - added), name.substr(0, keptBytes));
    }
  }
}

TEST(FileUtilityTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheDefaults) {
  ScopedWorkingFolder folder;
  namespace fs = std::filesystem;
  // Defaults are taken from a freshly created file, so the expectation follows whatever umask the
  // test runs under.
  const fs::perms defaults = [] {
    EXPECT_TRUE(writeFileReplacing("new.txt", "x"));
    return fs::status("new.txt").permissions();
  }();
  for (const fs::perms kept : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
    ScopedWorkingFolder::write("f.txt", "old");
    fs::permissions("f.txt", kept);
    EXPECT_TRUE(writeFileReplacing("f.txt", "new"));
    EXPECT_EQ(ScopedWorkingFolder::read("f.txt"), "new");
    // The replaced file keeps the old file's mode, not the defaults a new file would get.
    EXPECT_EQ(fs::status("f.txt").permissions(), kept);
  }
  EXPECT_TRUE(writeFileReplacing("other.txt", "x"));
  EXPECT_EQ(fs::status("other.txt").permissions(), defaults);
}

TEST(FileUtilityTest, TheHeadOfAFileIsReadOnlyFromARegularFileAndNeverWaits) {
  ScopedWorkingFolder folder;
  ScopedWorkingFolder::write("plain.txt", "0123456789");
  ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);  // no writer ever comes: opened as before, the read would wait for ever
  std::filesystem::create_directory("folder");
  struct Case {
    const char* path;
    std::optional<std::string> head;
    platform::OpenFailure failure;
  };
  // Only the plain file yields its first 4 bytes; a missing path cannot be opened, and a FIFO, a
  // directory or a device is refused as not a regular file.
  const Case cases[] = {
      {"plain.txt", "0123", platform::OpenFailure::None},
      {"missing.txt", std::nullopt, platform::OpenFailure::CannotOpen},
      {"fifo.txt", std::nullopt, platform::OpenFailure::NotRegularFile},
      {"folder", std::nullopt, platform::OpenFailure::NotRegularFile},
      {"/dev/zero", std::nullopt, platform::OpenFailure::NotRegularFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The failure is reset before each call so each case's report is checked on its own.
    platform::OpenFailure failure = platform::OpenFailure::None;
    EXPECT_EQ(readFileHead(c.path, 4, &failure), c.head);
    EXPECT_EQ(failure, c.failure);
  }
}

TEST(FileUtilityTest, TheSweepRemovesOnlyTemporaryFilesNoOneWrites) {
  ScopedWorkingFolder folder;
  // The log is restarted so the sweep's report can be found in this folder's DEBUGLOG.txt.
  restartDebugLog();
  // Leftovers have the form target name, dot, 16 lowercase hex digits, ".vktmp".
  const char* abandoned[] = {"set.ini.0123456789abcdef.vktmp", "a.dat.fedcba9876543210.vktmp"};
  for (const char* name : abandoned) ScopedWorkingFolder::write(name, "left by a killed save");
  // Each of these differs from that form in one way: the wrong suffix, uppercase digits, no target
  // name, 15 digits, or an extra suffix.
  const char* others[] = {"set.ini", "x.0123456789abcdef.tmp", "x.0123456789ABCDEF.vktmp", ".0123456789abcdef.vktmp",
                          "x.123456789abcdef.vktmp", "x.0123456789abcdef.vktmp.bak"};
  for (const char* name : others) ScopedWorkingFolder::write(name, "not ours, or not left over");
  // This writer's temporary is still open and must survive the sweep.
  ReplacingFile stillWritten("held.txt");
  ASSERT_NE(stillWritten.file(), nullptr);
  std::filesystem::create_directory("folder.0123456789abcdef.vktmp");

  sweepTemporaryFiles(".");
  const std::vector<std::string> left = folderEntries();
  for (const char* name : abandoned) EXPECT_EQ(std::count(left.begin(), left.end(), name), 0) << name;
  for (const char* name : others) EXPECT_EQ(std::count(left.begin(), left.end(), name), 1) << name;
  // Exactly one entry starts with "held.txt.": the open writer's temporary, with no committed
  // target beside it.
  EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& n) { return n.starts_with("held.txt."); }),
            1);
  EXPECT_TRUE(std::filesystem::is_directory("folder.0123456789abcdef.vktmp"));
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt")
                .find("removed a temporary file left by an earlier run: set.ini.0123456789abcdef.vktmp\n"),
            std::string::npos);
}

}  // namespace

namespace {

void makeFolders(std::initializer_list<const char*> paths) {
  for (const char* path : paths) {
    std::filesystem::create_directories(path);
  }
}

TEST(FileUtilityTest, FolderListingsAreSortedAndPreOrder) {
  ScopedWorkingFolder folder;
  // "B2" sorts after "b" and its subfolders, so the order ignores case and each folder is followed
  // by its whole subtree.
  makeFolders({"data/b/c", "data/a", "data/b/c/d", "data/B2"});
  ScopedWorkingFolder::write("data/file.txt", "x");
  ScopedWorkingFolder::write("data/b/song.bms", "x");

  // The list starts with an entry, which is removed below to show that listing appends rather than
  // replaces.
  std::vector<std::string> plain{"kept"};
  std::vector<std::string> withSeparator;
  EXPECT_TRUE(listSubFolders("data", plain, true));
  EXPECT_TRUE(listSubFolders("data\\", withSeparator, true));
  // With or without a trailing backslash on the root, the results are joined with single
  // backslashes.
  const std::vector<std::string> expected{"data\\a", "data\\b", "data\\b\\c", "data\\b\\c\\d", "data\\B2"};
  EXPECT_EQ(withSeparator, expected);
  plain.erase(plain.begin());
  EXPECT_EQ(plain, expected);

  std::vector<std::string> direct;
  // Without recursion only direct subfolders are listed, and the root keeps the forward slash it
  // was given.
  listSubFolders("data/", direct, false);
  EXPECT_EQ(direct, (std::vector<std::string>{"data/a", "data/b", "data/B2"}));

  std::vector<std::string> files;
  EXPECT_TRUE(listFiles("data", files));
  // Files are listed one folder at a time, appended in call order.
  EXPECT_TRUE(listFiles("data\\b", files));
  EXPECT_EQ(files, (std::vector<std::string>{"data\\file.txt", "data\\b\\song.bms"}));

  std::vector<std::string> none;
  // A missing folder counts as success with nothing listed.
  EXPECT_TRUE(listSubFolders("missing", none, true));
  EXPECT_TRUE(listFiles("missing", none));
  EXPECT_TRUE(none.empty());
}

TEST(FileUtilityTest, FolderNameEndingInA5CSecondByteStillGetsItsSeparator) {
  ScopedWorkingFolder folder;
  makeFolders({"\xE3\x82\xBD/inner"});  // "ソ" (CP932 0x83 0x5C) in UTF-8 on disk
  std::vector<std::string> list;
  // The name's last byte is 0x5C, the separator's own value, yet the separator is still added
  // after it.
  listSubFolders("\x83\x5C", list, false);
  EXPECT_EQ(list, (std::vector<std::string>{"\x83\x5C\\inner"}));
}

TEST(FileUtilityTest, FileTimesReadAsLocalDates) {
  auto fileTimeOf = [](std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                       std::uint16_t minute, std::uint16_t second) {
    // SYSTEMTIME's field order is year, month, day of week, day, hour, minute, second,
    // milliseconds.
    const SYSTEMTIME fields{year, month, 0, day, hour, minute, second, 0};
    FILETIME time{};
    EXPECT_NE(SystemTimeToFileTime(&fields, &time), 0);
    return fileTimeToUint64(time);
  };
  EXPECT_EQ(fileTimeToString(fileTimeOf(2000, 1, 1, 0, 0, 0)), "2000/01/01 00:00:00");
  EXPECT_EQ(fileTimeToString(fileTimeOf(2016, 7, 8, 9, 5, 3)), "2016/07/08 09:05:03");
  // Zero is the FILETIME epoch, 1601-01-01.
  EXPECT_EQ(fileTimeToString(0), "1601/01/01 00:00:00");
  // Both values with the top bit set are shown as a row of dashes instead of a date.
  EXPECT_EQ(fileTimeToString(0x8000000000000000ULL), "----/--/-- --:--:--");
  EXPECT_EQ(fileTimeToString(UINT64_MAX), "----/--/-- --:--:--");
}

TEST(FileUtilityTest, LocalTimeStampHasTwoDigitsPerField) {
  auto stampOf = [](const SYSTEMTIME& t) {
    char text[64];
    // The stamp is year minus 2000, month, day, hour and minute, two digits each: 10 characters.
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", t.wYear - 2000, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return std::string(text);
  };
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const std::string stamp = getLocalTimeStamp();
  SYSTEMTIME after{};
  GetLocalTime(&after);
  // The clock is read before and after, so a minute changing between the calls still matches one
  // of the two.
  EXPECT_TRUE(stamp == stampOf(before) || stamp == stampOf(after)) << stamp;
  EXPECT_EQ(stamp.size(), 10u);
}

TEST(FileUtilityTest, CodePageConversions) {
  EXPECT_EQ(ansiToUtf8("ab\x93\xFA\x96\x7B"), "ab\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(ansiToUtf8(""), "");
  struct Case {
    const char* utf8;
    const char* cp932;
  };
  // A character without a CP932 form becomes a single space, whatever its UTF-8 length, while
  // invalid UTF-8 gives an empty result for the whole text.
  const Case cases[] = {
      {"ab\xE6\x97\xA5\xE6\x9C\xAC", "ab\x93\xFA\x96\x7B"},
      {"a\xF0\x9F\x98\x80?b", "a ?b"},  // an emoji has no CP932 form
      {"\xC3\xA9t\xC3\xA9", " t "},
      {"bad \xFF byte", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf8ToAnsi(c.utf8), c.cp932);
  }
}

}  // namespace
