#include "platform/files/PathRules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/files/TempFolder.h"

namespace {

using platform::EntryKind;
using platform::findExistingPath;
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

}  // namespace
