#include "platform/files/PathRules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/files/TempFolder.h"

namespace {

using platform::EntryKind;
using platform::findExistingPath;
using platform::LastName;
using platform::listFolder;
using platform::osPathForWriting;
using platform::splitCp932Path;

// On-disk (UTF-8) names of characters whose CP932 second byte is 0x5C.
const std::string kHyoUtf8 = "\xE8\xA1\xA8";  // CP932 0x95 0x5C
const std::string kSoUtf8 = "\xE3\x82\xBD";   // CP932 0x83 0x5C

TEST(PathRules, SplitKeepsTrailByte5CInsideNames) {
  struct Case {
    std::string path;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"data\\表\\x.txt", {"data", "\x95\x5C", "x.txt"}},
      {"a/ソ\\b/", {"a", "\x83\x5C", "b"}},
      {"\\\\a//b", {"a", "b"}},
      {"表", {"\x95\x5C"}},
      {"x\x95", {"x\x95"}},  // a lead byte cut off at the end stays in the name
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCp932Path(c.path), c.names) << c.path;
}

class PathRulesOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    temp_.addFile("data/" + kHyoUtf8 + "/x.txt", "x");
    temp_.addFile("data/" + kSoUtf8 + "/Song.TXT");
    temp_.addFile("Music/Mixed.Ogg");
    temp_.addFile("raw/\x83\x5C.txt");  // a name stored as CP932 bytes, not UTF-8
    temp_.addFile("raw/\x83\x61");      // CP932 small ya; its second byte looks like 'a'
  }
  std::string cp932(const std::string& relative) const { return temp_.path() + "\\" + relative; }
  std::string os(const std::string& relative) const { return temp_.path() + "/" + relative; }

  TempFolder temp_;
};

TEST_F(PathRulesOnDisk, FindsFilesTheWayWindowsWould) {
  struct Case {
    std::string cp932Path;
    std::optional<std::string> osRelative;
  };
  const Case cases[] = {
      {"data\\表\\x.txt", "data/" + kHyoUtf8 + "/x.txt"},
      {"data/表\\x.txt", "data/" + kHyoUtf8 + "/x.txt"},
      {"data\\\\表//x.txt", "data/" + kHyoUtf8 + "/x.txt"},
      {"DATA\\表\\X.txt", "data/" + kHyoUtf8 + "/x.txt"},
      {"data\\ソ\\song.txt", "data/" + kSoUtf8 + "/Song.TXT"},
      {"data\\表. \\x.txt ", "data/" + kHyoUtf8 + "/x.txt"},
      {"music\\mixed.ogg..", "Music/Mixed.Ogg"},
      {"raw\\ソ.txt", "raw/\x83\x5C.txt"},
      {"RAW\\ソ.TXT", "raw/\x83\x5C.txt"},
      {"data", "data"},
      {"data\\表\\missing.txt", std::nullopt},
      {"raw\\\x83\x41", std::nullopt},  // katakana a is not small ya in another case
      {"data\\表x\\x.txt", std::nullopt},
      {std::string("data\0x", 6), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> expected = c.osRelative ? std::optional(os(*c.osRelative)) : std::nullopt;
    EXPECT_EQ(findExistingPath(cp932(c.cp932Path)), expected) << c.cp932Path;
  }
}

TEST_F(PathRulesOnDisk, RelativePathsStartInTheWorkingFolder) {
  const WorkingFolder inside(temp_.path());
  EXPECT_EQ(findExistingPath("Data\\表\\x.txt"), "data/" + kHyoUtf8 + "/x.txt");
  EXPECT_EQ(findExistingPath(""), ".");
  EXPECT_EQ(findExistingPath(".\\MUSIC\\..\\music\\mixed.ogg"), "./Music/../Music/Mixed.Ogg");
}

TEST_F(PathRulesOnDisk, WritingPathsReuseExistingFoldersAndFiles) {
  struct Case {
    std::string cp932Path;
    std::string osRelative;
  };
  const Case cases[] = {
      {"DATA\\表\\new.txt", "data/" + kHyoUtf8 + "/new.txt"},
      {"data\\新規\\sub\\f.txt", "data/\xE6\x96\xB0\xE8\xA6\x8F/sub/f.txt"},
      {"Music\\MIXED.OGG", "Music/Mixed.Ogg"},  // Windows rewrites the existing file, whatever its case
  };
  for (const Case& c : cases) EXPECT_EQ(osPathForWriting(cp932(c.cp932Path)), os(c.osRelative)) << c.cp932Path;
}

// A last name kept in its own letter case is found, and written, only so; the folders on the way forgive letter case
// as ever, and a name is still found through its UTF-8 and CP932 forms.
TEST_F(PathRulesOnDisk, ALastNameInItsOwnLetterCaseIsNotTakenForAnotherCase) {
  struct Case {
    std::string cp932Path;
    std::optional<std::string> existing;
    std::string forWriting;
  };
  const Case cases[] = {
      {"Music\\Mixed.Ogg", "Music/Mixed.Ogg", "Music/Mixed.Ogg"},
      {"MUSIC\\Mixed.Ogg", "Music/Mixed.Ogg", "Music/Mixed.Ogg"},
      {"Music\\MIXED.OGG", std::nullopt, "Music/MIXED.OGG"},
      {"Music\\Mixed.Ogg. ", "Music/Mixed.Ogg", "Music/Mixed.Ogg"},
      {"DATA\\ソ\\Song.TXT", "data/" + kSoUtf8 + "/Song.TXT", "data/" + kSoUtf8 + "/Song.TXT"},
      {"data\\ソ\\song.txt", std::nullopt, "data/" + kSoUtf8 + "/song.txt"},
      {"raw\\ソ.txt", "raw/\x83\x5C.txt", "raw/\x83\x5C.txt"},
      {"raw\\ソ.TXT", std::nullopt, "raw/\xE3\x82\xBD.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp932Path);
    const std::optional<std::string> expected = c.existing ? std::optional(os(*c.existing)) : std::nullopt;
    EXPECT_EQ(findExistingPath(cp932(c.cp932Path), LastName::OwnLetterCase), expected);
    EXPECT_EQ(osPathForWriting(cp932(c.cp932Path), LastName::OwnLetterCase), os(c.forWriting));
  }
}

TEST(FolderListing, SortedByUpperCaseByKindAndLinkedFoldersSkipped) {
  TempFolder temp;
  for (const char* file : {"b.txt", "a2.txt", "C.TXT", "A.txt", "\x83\x5C.bin"}) temp.addFile(std::string("list/") + file);
  for (const std::string& folder : {std::string("Sub"), std::string("alpha"), kHyoUtf8}) temp.addFolder("list/" + folder);
  const std::filesystem::path list = temp.path() + "/list";
  std::filesystem::create_directory_symlink(list, list / "loop");
  std::filesystem::create_directory_symlink(list / "Sub", list / "Sub" / "back");
  std::filesystem::create_symlink(list / "b.txt", list / "linked.txt");
  std::filesystem::create_symlink(list / "gone", list / "dangling");
  ASSERT_EQ(mkfifo((list / "pipe.bms").c_str(), 0600), 0);
  std::filesystem::create_symlink(list / "pipe.bms", list / "linked.bms");

  const std::string folder = temp.path() + "\\LIST.";
  EXPECT_EQ(listFolder(folder, EntryKind::File),
            (std::vector<std::string>{"A.txt", "a2.txt", "b.txt", "C.TXT", "linked.txt", "\x83\x5C.bin"}));
  EXPECT_EQ(listFolder(folder, EntryKind::Folder), (std::vector<std::string>{"alpha", "Sub", "表"}));
  EXPECT_EQ(listFolder(folder, EntryKind::Special), (std::vector<std::string>{"linked.bms", "pipe.bms"}));
  EXPECT_TRUE(listFolder(folder + "\\Sub", EntryKind::Folder).empty());
  EXPECT_TRUE(listFolder(temp.path() + "\\missing", EntryKind::File).empty());
}

// Names on disk whose characters come back from CP932 as others: U+301C WAVE DASH and U+FF5E are both 0x81 0x60,
// U+2212 MINUS SIGN and U+FF0D are both 0x81 0x7C. Every name the listing gives leads back to its own file, for
// reading and for writing; names no CP932 name leads to (an emoji, a second name of the same CP932 form) are left out
// and given apart by their OS paths.
TEST(FolderListing, NamesThatChangeThroughCp932LeadBackToTheirOwnFiles) {
  const std::string waveDash = "\xE3\x80\x9C";
  const std::string fullWidthTilde = "\xEF\xBD\x9E";
  const std::string minus = "\xE2\x88\x92";
  const std::string emoji = "\xF0\x9F\x98\x80";
  TempFolder temp;
  const std::string songOs = "songs/aurora" + waveDash + "drive";
  struct Case {
    std::string cp932Name;
    std::string osName;
  };
  const Case listed[] = {
      {"a?b.bms", "a?b.bms"},                         // the emoji's name with '?' in its place is another file
      {"A\x81\x60" "B.txt", "A" + waveDash + "B.txt"},  // letter case tells these two apart
      {"a\x81\x60" "b.txt", "a" + waveDash + "b.txt"},
      {"a\x81\x7C" "b.bms", "a" + minus + "b.bms"},
      {"x\x81\x60y.txt", "x" + fullWidthTilde + "y.txt"},  // its UTF-8 form is its own name
  };
  for (const Case& c : listed) temp.addFile(songOs + "/" + c.osName);
  for (const std::string& unnamed : {"a" + emoji + "b.bms", "x" + waveDash + "y.txt"}) {
    temp.addFile(songOs + "/" + unnamed);
  }
  temp.addFolder("songs/" + emoji);

  const std::string songs = temp.path() + "\\songs";
  std::vector<std::string> withoutName;
  EXPECT_EQ(listFolder(songs, EntryKind::Folder, &withoutName), std::vector<std::string>{"aurora\x81\x60" "drive"});
  EXPECT_EQ(withoutName, std::vector<std::string>{emoji});
  const std::string song = songs + "\\aurora\x81\x60" "drive";
  std::vector<std::string> names;
  for (const Case& c : listed) {
    SCOPED_TRACE(c.osName);
    names.push_back(c.cp932Name);
    const std::string osPath = temp.path() + "/" + songOs + "/" + c.osName;
    for (const LastName lastName : {LastName::AnyLetterCase, LastName::OwnLetterCase}) {
      EXPECT_EQ(findExistingPath(song + "\\" + c.cp932Name, lastName), osPath);
      EXPECT_EQ(osPathForWriting(song + "\\" + c.cp932Name, lastName), osPath);
    }
  }
  withoutName.clear();
  EXPECT_EQ(listFolder(song, EntryKind::File, &withoutName), names);
  EXPECT_EQ(withoutName, (std::vector<std::string>{"a" + emoji + "b.bms", "x" + waveDash + "y.txt"}));
  // Letter case is forgiven as for any name; a new file goes into the folder as it is on disk.
  EXPECT_EQ(findExistingPath(temp.path() + "\\SONGS\\AURORA\x81\x60" "DRIVE\\A\x81\x7C" "B.BMS"),
            temp.path() + "/" + songOs + "/a" + minus + "b.bms");
  EXPECT_EQ(osPathForWriting(song + "\\a\x81\x7C" "b.dat"),
            temp.path() + "/" + songOs + "/a\xEF\xBC\x8D" "b.dat");
}

}  // namespace
