#include "platform/files/FolderNameCache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/files/PathRules.h"
#include "platform/files/TempFolder.h"

namespace {

using platform::EntryKind;
using platform::findExistingPath;
using platform::FolderNameCache;
using platform::listFolder;

// Dates a folder an hour back, as a library copied long ago is: its listing is kept from then on.
void settle(const std::string& osFolder) {
  const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, osFolder.c_str(), anHourAgo, 0), 0) << osFolder;
}

// Dates a folder a minute ahead: however long the test takes, its last change is still too recent to be told apart
// from a later one.
void dateJustNow(const std::string& osFolder) {
  const timespec aMinuteAhead[2] = {{time(nullptr) + 60, 0}, {time(nullptr) + 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, osFolder.c_str(), aMinuteAhead, 0), 0) << osFolder;
}

timespec modifiedTime(const std::string& osFolder) {
  struct stat info {};
  stat(osFolder.c_str(), &info);
  return info.st_mtim;
}

void setModifiedTime(const std::string& osFolder, const timespec& time) {
  const timespec times[2] = {time, time};
  ASSERT_EQ(utimensat(AT_FDCWD, osFolder.c_str(), times, 0), 0);
}

std::size_t foldersRead() { return FolderNameCache::instance().foldersRead(); }

// A song folder with one chart, copied long ago; the paths name it in another letter case than on disk.
class SettledSongFolder : public testing::Test {
 protected:
  void SetUp() override {
    temp.addFile("song/chart.bms");
    settle(song);
  }
  TempFolder temp;
  const std::string song = temp.path() + "/song";
  const std::string cp932Song = temp.path() + "\\SONG";
};

TEST_F(SettledSongFolder, IsReadOnceAndAgainOnlyAfterItChanged) {
  ASSERT_EQ(findExistingPath(cp932Song + "\\CHART.BMS"), song + "/chart.bms");
  const std::size_t afterFirst = foldersRead();
  EXPECT_EQ(findExistingPath(cp932Song + "\\Chart.Bms"), song + "/chart.bms");
  EXPECT_FALSE(findExistingPath(cp932Song + "\\CHART.DAT"));
  EXPECT_EQ(foldersRead(), afterFirst) << "a folder that has not changed is not read again";

  // Files that come later (a save's play data, a recording) are found; a removed one is not.
  temp.addFile("song/Chart.dat");
  EXPECT_EQ(findExistingPath(cp932Song + "\\CHART.DAT"), song + "/Chart.dat");
  std::filesystem::remove(song + "/chart.bms");
  EXPECT_FALSE(findExistingPath(cp932Song + "\\CHART.BMS"));
}

TEST_F(SettledSongFolder, IsReadAfreshAfterTheGameWroteIntoItWhateverItsTimeSays) {
  const std::string cp932Dat = cp932Song + "\\CHART.DAT";
  ASSERT_FALSE(findExistingPath(cp932Dat));

  // A file system whose times are too coarse to show the change: the game's writers tell the cache themselves.
  const timespec before = modifiedTime(song);
  const std::string written = platform::osPathForWriting(cp932Dat);
  std::ofstream(written) << "x";
  setModifiedTime(song, before);
  platform::forgetFolderOf(written);
  EXPECT_EQ(findExistingPath(cp932Dat), written);
}

TEST(FolderNameCache, AFolderChangedJustNowIsReadAgainAtEveryUse) {
  TempFolder temp;
  temp.addFile("fresh/a.txt");
  dateJustNow(temp.path() + "/fresh");
  const std::string fresh = temp.path() + "\\FRESH";
  ASSERT_TRUE(findExistingPath(fresh + "\\A.TXT"));
  const std::size_t afterFirst = foldersRead();
  ASSERT_TRUE(findExistingPath(fresh + "\\A.TXT"));
  EXPECT_GT(foldersRead(), afterFirst) << "a change within the time stamps' granularity could still follow";
}

// The start-up walk: every folder listed (sub-folders, then files) and every chart's missing play data looked up,
// by paths in another letter case than on disk. The folders read must grow with the folders there are, not with
// their depth (a path resolved from the root each time reads every folder above it again).
TEST(FolderNameCache, AWalkReadsEachFolderAFewTimesWhateverTheDepth) {
  for (const int depth : {40, 160}) {
    TempFolder temp;
    std::string relative = "data";
    for (int level = 0; level < depth; ++level) {
      relative += "/d";
      temp.addFile(relative + "/chart.bms");
    }
    for (std::string folder = temp.path() + "/" + relative; folder.size() > temp.path().size();
         folder = std::filesystem::path(folder).parent_path().string()) {
      settle(folder);
    }
    const std::size_t before = foldersRead();
    int charts = 0;
    for (std::string folder = temp.path() + "\\DATA";;) {
      for (const std::string& file : listFolder(folder, EntryKind::File)) {
        charts += findExistingPath(folder + "\\" + file) ? 1 : 0;
        EXPECT_FALSE(findExistingPath(folder + "\\CHART.DAT"));
      }
      const std::vector<std::string> subFolders = listFolder(folder, EntryKind::Folder);
      if (subFolders.empty()) break;
      folder += "\\" + subFolders.front();
    }
    EXPECT_EQ(charts, depth);
    EXPECT_LE(foldersRead() - before, static_cast<std::size_t>(3 * (depth + 1))) << "depth " << depth;
  }
}

}  // namespace
