/*
 * Checks the chart list's sort modes, its per-folder chart cycling and its start-up failures. The
 * fixture builds a ten-chart library and initialises its manager, and sortedBy switches the mode
 * and reads the display list back as chart ids. Modes 0 to 4 order by folder, by level up or down,
 * and by title up or down; ties always keep registration order, in both directions and whatever
 * the order was before. The byte-wise text comparison is tested on its own. Further tests check
 * the folder groups and next-chart lookup, and the error codes 3 and 1 returned when a record's
 * group is missing or a cell image is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChartListTestKit.h"
#include "fileManagement/musicalScore/CStageImageStore.h"
#include "fileManagement/musicalScore/CVksFileInfo.h"
#include "selectMusic/CMusicScoreInfoObjManager.h"
#include "selectMusic/CSortMusicScoreInfo.h"
#include "utility/DebugLog.h"

namespace musicSelect::test {
namespace {

using Ids = std::vector<std::int32_t>;

// Folders and titles with CP932 characters whose second byte is 0x5C, the path separator's byte: "ソ" (0x83 0x5C)
// after "ゼ" (0x83 0x5B), "能" (0x94 0x5C) before "予" (0x97 0x5C; Unicode puts "予" first), all after ASCII.
// Upper case before lower case, a text before the longer texts it begins, equal titles, levels and folders.
const std::vector<ChartSpec> kCharts = {
    {0, "data\\b", "abc", 5}, {1, "data\\a", "Abc", 3},   {1, "data\\a", "Ab", 5},    {2, "data\\ソ", "ソ", 12},
    {3, "data\\ゼ", "ゼ", 1}, {4, "data\\予", "Song", 5}, {5, "data\\能", "Song", 3}, {0, "data\\b", "予", 11},
    {6, "data\\Ab", "能", 5}, {7, "data\\c", "Neg", -2},
};

class CSortMusicScoreInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    ASSERT_EQ(fLibrary.fManager.initialize(), 0);
  }
  // Checks that the mode is accepted and stored before returning the order, so each call also
  // covers setSortMode.
  Ids sortedBy(std::int32_t mode) {
    EXPECT_TRUE(fLibrary.fManager.setSortMode(mode));
    EXPECT_EQ(fLibrary.fManager.sortmode, mode);
    return idsOf(fLibrary.fManager.dispObjList);
  }

  ChartLibrary fLibrary{kCharts};
};

TEST_F(CSortMusicScoreInfoTest, TheListStartsInRegistrationOrderUnderTheFolderMode) {
  EXPECT_EQ(fLibrary.fManager.sortmode, 0);
  // Before any sort the display list simply follows the order in which charts were registered.
  EXPECT_EQ(idsOf(fLibrary.fManager.dispObjList), (Ids{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(fLibrary.fManager.fSortModeNames,
            (std::vector<std::string>{"フォルダ名(Default)", "Lv(昇順)", "Lv(降順)", "曲名(昇順)", "曲名(降順)"}));
}

TEST_F(CSortMusicScoreInfoTest, EachModeOrdersByItsKeyWithTiesInRegistrationOrder) {
  const struct {
    std::int32_t mode;
    Ids order;
  } cases[] = {
      {0, {8, 1, 2, 0, 7, 9, 4, 3, 6, 5}},  // Ab, a, a, b, b, c, ゼ, ソ, 能, 予
      {1, {9, 4, 1, 6, 0, 2, 5, 8, 7, 3}},  // -2, 1, 3, 3, 5, 5, 5, 5, 11, 12
      {2, {3, 7, 0, 2, 5, 8, 1, 6, 4, 9}},
      {3, {2, 1, 9, 5, 6, 0, 4, 3, 8, 7}},  // Ab, Abc, Neg, Song, Song, abc, ゼ, ソ, 能, 予
      {4, {7, 8, 3, 4, 0, 5, 6, 9, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(sortedBy(c.mode), c.order);
  }
}

// Sorting by the same key always gives the same order, because ties go by chart id and not by
// wherever the previous sort left the entries.
TEST_F(CSortMusicScoreInfoTest, ReSortingGivesTheSameOrderWhateverCameBefore) {
  const Ids titleDescending = sortedBy(4);
  const Ids levelAscending = sortedBy(1);
  for (std::int32_t before : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(before);
    sortedBy(before);
    EXPECT_EQ(sortedBy(4), titleDescending);
    EXPECT_EQ(sortedBy(1), levelAscending);
  }
}

TEST(CSortMusicScoreInfoTiesTest, ManyEqualKeysKeepRegistrationOrderInBothDirections) {
  // Enough entries that an unstable sort would move equal keys: three folders, levels and titles, 64 charts.
  const char* const titles[] = {"\x83\x5C", "B", "a"};
  std::vector<ChartSpec> charts;
  // The folder, title and level indices follow different cycles over i, so every key has many
  // repeats spread across the list.
  for (int i = 0; i < 64; ++i) {
    charts.push_back({i % 3, "d\\" + std::to_string(i % 3), titles[(i * 7) % 3], (i * 5) % 3});
  }
  ChartLibrary library(charts);
  ASSERT_EQ(library.fManager.initialize(), 0);
  for (std::int32_t mode : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    library.fManager.setSortMode(mode);
    const auto& order = library.fManager.dispObjList;
    for (std::size_t k = 1; k < order.size(); ++k) {
      const auto& a = *order[k - 1]->fFileInfo;
      const auto& b = *order[k]->fFileInfo;
      // Modes 1 and 2 tie on level, and modes 3 and 4 on title.
      const bool tie = mode == 0   ? a.getDirectory() == b.getDirectory()
                       : mode <= 2 ? a.fPlayLevel == b.fPlayLevel
                                   : a.getTitle() == b.getTitle();
      if (tie) {
        // Neighbours with equal keys must have rising ids, even in the descending modes.
        EXPECT_LT(a.fMusicalScoreId, b.fMusicalScoreId) << "at " << k;
      }
    }
  }
}

TEST_F(CSortMusicScoreInfoTest, AnUnknownModeIsLoggedAndStoredAndKeepsTheOrder) {
  const Ids byTitle = sortedBy(3);
  // An unknown mode is still accepted and stored, as sortedBy checks, but it leaves the title
  // order from before in place.
  for (std::int32_t mode : {5, -1}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(sortedBy(mode), byTitle);
  }
  EXPECT_NE(debugLog().find("ERROR: undefined sortmode. file:selectMusic/CMusicScoreInfoObjManager.cpp line:"),
            std::string::npos);
}

// textBefore is a strict "less than": equal texts give false, an empty text comes first, and a
// text comes before any longer text it begins.
TEST(CSortMusicScoreInfoTextTest, TextsCompareAsUnsignedBytesAndThePrefixFirst) {
  const struct {
    std::string a, b;
    bool before;
  } cases[] = {
      {"Ab", "Abc", true},
      {"Abc", "Ab", false},
      {"Abc", "abc", true},
      {"abc", "abc", false},
      {"", "a", true},
      {"z", "\x83\x5B", true},
      {"\x83\x5B", "\x83\x5C", true},
      {"\x83\x5C",
       "\x83\x5C"
       "a",
       true},
      {"\x94\x5C", "\x97\x5C", true},
      {"\xB1", "\x83\x5C", false},
      {std::string("a\0b", 3), std::string("a\0c", 3), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(CSortMusicScoreInfo::textBefore(c.a, c.b), c.before);
  }
}

TEST(CMusicScoreInfoObjManagerTest, TheNextChartOfAFolderWrapsAndALoneChartIsItsOwnNext) {
  restartDebugLog();
  // Charts 4, 5 and 6 share a folder; 0 and 2 another; 3 is alone.
  ChartLibrary library({{0, "d\\x", "a"},
                        {1, "d\\y", "b"},
                        {0, "d\\x", "c"},
                        {2, "d\\z", "d"},
                        {3, "d\\w", "e"},
                        {3, "d\\w", "f"},
                        {3, "d\\w", "g"}});
  ASSERT_EQ(library.fManager.initialize(), 0);
  // Groups are listed by group number, and each one holds its chart ids in registration order.
  EXPECT_EQ(library.fManager.fMusicInfoIdGroupList, (std::vector<Ids>{{0, 2}, {1}, {3}, {4, 5, 6}}));
  const struct {
    std::int32_t id;
    bool found;
    std::int32_t next;
  } cases[] = {{5, true, 6}, {6, true, 4}, {4, true, 5},   {3, true, 3},
               {0, true, 2}, {2, true, 0}, {7, false, -1}, {-1, false, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::int32_t next = 99;
    EXPECT_EQ(library.fManager.getNextMusicalScoreId(c.id, next), c.found);
    EXPECT_EQ(next, c.next);
  }
  EXPECT_NE(debugLog().find(": Exception Fail 7,size:7"), std::string::npos) << debugLog();
}

TEST(CMusicScoreInfoObjManagerTest, ARecordOfAnUnknownFolderGroupFailsTheBuildWithThree) {
  restartDebugLog();
  // Only group 0 exists, and the stray record below names group 4.
  ChartLibrary library({{0, "d\\x", "a"}});
  fileManagement::musicalScore::ChartHeaderFields header;
  header.title = "stray";
  library.fRegistry.addMusicalScoreFileInfo(
      fileManagement::musicalScore::CVksFileInfo::create(4, 1, false, header, {"d\\v", "d\\v\\s.vks", "d\\v\\s"}, {}));
  fileManagement::musicalScore::CStageImageStore::getInstance().finishLoading();  // while the record is alive
  // The two records against one group make initialize return 3, and the log shows both counts.
  EXPECT_EQ(library.fManager.initialize(), 3);
  EXPECT_NE(debugLog().find("Exception Fail fMusicScoreObjList:2,fMusicInfoIdGroupList:1\n"), std::string::npos);
  EXPECT_NE(debugLog().find("Failed to initialize file:selectMusic/CMusicScoreInfoObjManager.cpp line"),
            std::string::npos);
}

TEST(CMusicScoreInfoObjManagerTest, AMissingCellImageFailsStartUpWithOne) {
  for (const char* image : {"vostel/MusicObj.png", "vostel/musicObjPin.png", "vostel/LevelNum.png",
                            "vostel/SelectObjBack.png", "vostel/playDataForMusicObj.png", "vostel/clearStatus.png"}) {
    SCOPED_TRACE(image);
    restartDebugLog();
    // Only one image is hidden at a time, and it is put back before the next run.
    std::filesystem::rename(image, "hidden.png");
    ChartLibrary library({{0, "d\\x", "a"}});
    EXPECT_EQ(library.fManager.initialize(), 1);
    std::filesystem::rename("hidden.png", image);
    EXPECT_NE(debugLog().find(std::string("cannot read img file = ") + image), std::string::npos);
    EXPECT_NE(debugLog().find("Failed to graphicInitialize file:selectMusic/CMusicScoreInfoObjManager.cpp line"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace musicSelect::test
