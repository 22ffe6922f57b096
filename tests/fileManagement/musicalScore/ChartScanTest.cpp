#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ChartFolderFixture.h"
#include "fileManagement/musicalScore/CBmsFileInfo.h"
#include "fileManagement/musicalScore/CVksFileInfo.h"
#include "fileManagement/musicalScore/PlayDataFile.h"
#include "platform/codepage/CodePage.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"

namespace fileManagement::musicalScore {
namespace {

namespace fs = std::filesystem;

// A 24-bit BMP of one colour.
std::string bmpOf(int width, int height) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(rowBytes * height);
  std::string bytes = "BM";
  auto put = [&](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i));
  };
  put(size, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(size - 54, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);  // colours used
  put(0, 4);  // important colours
  bytes += std::string(static_cast<std::size_t>(rowBytes * height), '\x7F');
  return bytes;
}

using ChartScanTest = ChartFolderFixture;

TEST_F(ChartScanTest, WalkRegistersChartsInOrderWithGroupsFieldsAndPairs) {
  add("data/a/b/x.bms", "#TITLE Deep\n#DIFFICULTY 2\n#00111:01\n");
  add("data/a/y.vks", "#TITLE Own\r\n#DIFFICULTY MEDIUM\r\n#LV 8\r\n#BGM y.ogg\r\n<DATA>\r\n");
  add("data/empty/readme.txt", "#TITLE not a chart\n");
  add("data/five/stage.bmp", bmpOf(300, 100));
  const char* names[] = {"PRACTICE", "BASIC", "MEDIUM", "HARD", "LUNATIC"};
  for (const char* name : names) {
    add(fs::path("data/five") / (std::string(1, static_cast<char>(std::tolower(name[0]))) + ".vks"),
        std::string("#TITLE Five\n#DIFFICULTY ") + name + "\n#STAGEFILE stage.bmp\n");
  }
  add("data/five/hard2.bms", "#TITLE Second hard\n#DIFFICULTY 4\n");  // HARD again: skipped
  add("data/five/Song.BMS.txt", "#TITLE text\n");
  add("data/pair/red.bms", "#TITLE Pair\n#BLUEDATAFILE blue.bms\n#STAGEFILE none.png\n#00111:01\n");
  add("data/pair/blue.bms", "#TITLE Pair blue\n#BLUEFLAG\n#00111:01\n");
  add(fs::path("data") / fs::path(u8"ソ") / "c.BME", "#TITLE Katakana\n#WAV01 c.wav\n");
  add("data/z.bms", "#TITLE Root\n#DIFFICULTY 3\n#PLAYLEVEL 5\n");
  fs::create_directory_symlink(fFolder.path() / "data", fFolder.path() / "data" / "loop");
  fs::create_symlink("/proc/self/mem", fFolder.path() / "data" / "broken.bms");  // opens, reads nothing
  ASSERT_TRUE(writePlayData([] {
    CPlayDataRecord record;
    record.maxScore = 4321;
    record.minMissCount = 3;
    return record;
  }(), "data\\a\\y.dat", "Own"));

  CMusicalScoreFileInfoManager registry;
  ASSERT_TRUE(CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data"));

  struct Expected {
    const char* filePath;
    std::int32_t group;
    std::int32_t difficulty;
    const char* title;
  };
  const std::string katakana = "data\\\x83\x5C";  // its second byte is a backslash
  const std::string katakanaChart = katakana + "\\c.BME";
  const Expected expected[] = {
      {"data\\a\\b\\x.bms", 0, 1, "Deep"},   {"data\\a\\y.vks", 1, 2, "Own"},
      {"data\\five\\b.vks", 2, 1, "Five"},   {"data\\five\\h.vks", 2, 3, "Five"},
      {"data\\five\\l.vks", 2, 4, "Five"},   {"data\\five\\m.vks", 2, 2, "Five"},
      {"data\\five\\p.vks", 2, 0, "Five"},   {"data\\pair\\red.bms", 3, 1, "Pair"},
      {katakanaChart.c_str(), 4, 1, "Katakana"}, {"data\\broken.bms", 5, 1, ""},
      {"data\\z.bms", 5, 2, "Root"},
  };
  const auto& records = registry.musicalScoreFileInfoList();
  ASSERT_EQ(records.size(), std::size(expected));
  for (std::size_t id = 0; id < records.size(); ++id) {
    SCOPED_TRACE(expected[id].filePath);
    const CMusicalScoreFileInfo& record = *records[id];
    EXPECT_EQ(record.getFilePath(), expected[id].filePath);
    EXPECT_EQ(record.fMusicalScoreId, static_cast<std::int32_t>(id));
    EXPECT_EQ(record.fMusicInfoId, expected[id].group);
    EXPECT_EQ(record.fDifficulty, expected[id].difficulty);
    EXPECT_EQ(record.getTitle(), expected[id].title);
    EXPECT_EQ(registry.getMusicalScoreFileInfo(static_cast<std::int32_t>(id)), &record);
  }

  const auto& groups = registry.musicFolderGroupList();
  ASSERT_EQ(groups.size(), 6u);
  EXPECT_EQ(groups[2]->fMusicalScoreCount, 5);
  EXPECT_EQ(groups[2]->fMusicalScoreIdByDifficulty, (std::array<std::int32_t, 5>{6, 2, 5, 3, 4}));
  EXPECT_EQ(groups[5]->fMusicalScoreIdByDifficulty,
            (std::array<std::int32_t, 5>{-1, 9, 10, -1, -1}));
  for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i]->fMusicInfoId, static_cast<int>(i));

  const CVksFileInfo* own = records[1]->getVksFileInfo();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(records[1]->getBmsFileInfo(), nullptr);
  EXPECT_EQ(own->getFilePathWithoutExtension(), "data\\a\\y");
  EXPECT_EQ(own->getDirectory(), "data\\a");
  EXPECT_EQ(own->getSoundFileName(), "y.ogg");
  EXPECT_EQ(own->fPlayLevel, 8);
  EXPECT_EQ(own->fPlayData.maxScore, 4321);
  EXPECT_EQ(own->fPlayData.minMissCount, 3);

  CBmsFileInfo* red = records[7]->getBmsFileInfo();
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(records[7]->getVksFileInfo(), nullptr);
  EXPECT_TRUE(red->fHasBluePart);
  EXPECT_EQ(red->getBlueFilePath(), "data\\pair\\blue.bms");
  const CBmsFileInfo* single = records[10]->getBmsFileInfo();
  EXPECT_FALSE(single->fHasBluePart);
  EXPECT_EQ(single->getBlueFilePath(), "data\\");
  EXPECT_EQ(single->fPlayLevel, 5);
  EXPECT_EQ(single->fPlayData, CPlayDataRecord{});

  EXPECT_EQ(records[8]->getDirectory(), katakana);
  EXPECT_EQ(records[8]->getFilePathWithoutExtension(), katakana + "\\c");
  EXPECT_EQ(records[8]->getSoundFileName(), "c.wav");
  EXPECT_EQ(records[9]->fPlayLevel, 1);

  // One decoded picture for the five difficulties, kept at the largest size it is drawn at.
  const int shared = records[2]->fImageHandle;
  ASSERT_NE(shared, -1);
  for (int id = 3; id <= 6; ++id) EXPECT_EQ(records[id]->fImageHandle, shared);
  EXPECT_EQ(sizeOf(shared), (std::pair<int, int>{235, 100}));
  EXPECT_EQ(records[7]->fImageHandle, -1) << "no picture and no default picture";
  EXPECT_EQ(records[7]->getStageImagePath(), "data\\pair\\none.png");
}

TEST_F(ChartScanTest, ChartsWithoutAPictureShareTheDefaultOneLoadedOnce) {
  add("vostel/defaultMusicImg.png", bmpOf(40, 30));
  add("data/one/a.bms", "#DIFFICULTY 1\n");
  add("data/one/b.bms", "#DIFFICULTY 2\n#STAGEFILE missing.png\n");
  add("data/two/small.bmp", bmpOf(100, 80));
  add("data/two/c.vks", "#STAGEFILE small.bmp\n");
  CMusicalScoreFileInfoManager registry;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");

  const auto& records = registry.musicalScoreFileInfoList();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_NE(g_defaultMusicImageHandle, -1);
  EXPECT_EQ(records[0]->fImageHandle, g_defaultMusicImageHandle);
  EXPECT_EQ(records[1]->fImageHandle, g_defaultMusicImageHandle);
  EXPECT_EQ(sizeOf(records[2]->fImageHandle), (std::pair<int, int>{100, 80})) << "small pictures stay as they are";
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("cannot read img file = data\\one\\missing.png\n"),
            std::string::npos);
}

// Files a hostile chart pack may hold: a title of 10 MB, and FIFOs (which no writer ever opens) in place of the
// chart, its play data and its stage picture. The scan neither waits for them nor keeps more than its limits, and
// names the one in place of a chart in the log.
TEST_F(ChartScanTest, HostileFilesNeitherHangTheScanNorGrowItsRecords) {
  add("data/song/a.bms", "#TITLE " + std::string(10 << 20, 'T') + "\n#ARTIST " + std::string(300, 'A') +
                             "\n#STAGEFILE stage.png\n#DIFFICULTY 2\n");
  add("data/song/b.bms", "#TITLE fine\n#DIFFICULTY 3\n");
  for (const char* fifo : {"data/song/a.dat", "data/song/stage.png", "data/song/c.bms"}) {
    ASSERT_EQ(mkfifo((fFolder.path() / fifo).c_str(), 0600), 0) << fifo;
  }
  CMusicalScoreFileInfoManager registry;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");

  const auto& records = registry.musicalScoreFileInfoList();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->getTitle(), std::string(ChartHeaderFields::kMaxTextBytes, 'T'));
  EXPECT_EQ(records[0]->getArtist(), std::string(ChartHeaderFields::kMaxTextBytes, 'A'));
  EXPECT_EQ(records[0]->fPlayData, CPlayDataRecord{});
  EXPECT_EQ(records[0]->fImageHandle, -1);
  EXPECT_EQ(records[1]->getTitle(), "fine");
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  for (const char* line : {"header lines over 1024 bytes or texts over 256 bytes were cut: data\\song\\a.bms\n",
                           "not a regular file, not read: data\\song\\a.dat\n",
                           "not a regular file, skipped: data\\song\\c.bms\n",
                           "cannot read img file = data\\song\\stage.png\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
  EXPECT_EQ(log.find("were cut: data\\song\\b.bms"), std::string::npos);
  EXPECT_EQ(log.find("skipped: data\\song\\stage.png"), std::string::npos) << "only charts are named";
}

// File access checks of this thread as an ordinary user's, so that a file without read permission cannot be read
// even when the tests run as root (whose permission checks are otherwise skipped).
class ScopedOrdinaryFileAccess {
 public:
  static constexpr uid_t kNobody = 65534;
  ScopedOrdinaryFileAccess() : fPrevious(static_cast<uid_t>(setfsuid(geteuid() == 0 ? kNobody : geteuid()))) {}
  ~ScopedOrdinaryFileAccess() { setfsuid(fPrevious); }
  ScopedOrdinaryFileAccess(const ScopedOrdinaryFileAccess&) = delete;
  ScopedOrdinaryFileAccess& operator=(const ScopedOrdinaryFileAccess&) = delete;

 private:
  uid_t fPrevious;
};

// The scan of "data" with the access checks of an ordinary user, who may enter and list the working folder.
void scanAsOrdinaryUser(const ScopedWorkingFolder& folder, CMusicalScoreFileInfoManager& registry) {
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  writeDebugLog("the log is open before the access checks change\n");
  ScopedOrdinaryFileAccess ordinary;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
}

// A chart the game may not read is skipped with a log line: registered, it would be a blank card (BASIC, level 1)
// holding the slot of a readable chart of that difficulty after it.
TEST_F(ChartScanTest, AChartThatCannotBeOpenedIsSkippedAndHidesNoOther) {
  add("data/song/a.bms", "#TITLE hidden\n#DIFFICULTY 2\n");
  add("data/song/b.bms", "#TITLE basic\n#DIFFICULTY 2\n");
  fs::permissions(fFolder.path() / "data/song/a.bms", fs::perms::none);
  CMusicalScoreFileInfoManager registry;
  scanAsOrdinaryUser(fFolder, registry);
  const auto& records = registry.musicalScoreFileInfoList();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->getTitle(), "basic");
  EXPECT_EQ(records[0]->fDifficulty, 1);
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("cannot be opened, skipped: data\\song\\a.bms\n"),
            std::string::npos);
}

// A folder keeps one chart per difficulty, the first by name; every chart left out is named in the log with the
// chart listed in its place. A chart whose lines end in CR alone cannot be read (its file is one line) and is left
// out too, also one whose first line runs past what the header reader keeps, so that it takes no difficulty's place:
// a chart after it of the difficulty it would have claimed (BASIC) is listed. Its neighbours, CR LF, the doubled CR
// of a twice-converted file and a first line alone ending in CR, are read as usual.
TEST_F(ChartScanTest, EveryChartLeftOutIsLoggedWithTheChartListedInItsPlace) {
  add("data/song/a.bms", "#TITLE first basic\n#DIFFICULTY 2\n#00111:01\n");
  add("data/song/b.vks", "#TITLE second basic\n<DATA>\n");
  add("data/song/c.bms", "#TITLE first hard\n#DIFFICULTY 4\n");
  add("data/song/d.BMS", "#TITLE second hard\n#DIFFICULTY 4\n");
  add("data/song/e.bms", "#TITLE third basic\n");
  add("data/old/a.bms", "#TITLE old mac\r#DIFFICULTY 4\r#PLAYLEVEL 3\r#00111:01\r");
  add("data/old/b.vks", "#TITLE old mac own\r#DIFFICULTY HARD\r<DATA>\r");
  add("data/old/c.bms", "#TITLE basic after it\r\n#PLAYLEVEL 4\r\n#00111:01\r\n");
  add("data/old/d.bms", "#TITLE doubled\r\r\n#DIFFICULTY 4\r\r\n#PLAYLEVEL 6\r\r\n");
  add("data/old/e.bms", "*--- HEADER FIELD\r#PLAYER 1\r\n#TITLE Song\r\n#DIFFICULTY 3\r\n#00111:01\r\n");
  add("data/old/f.bms", "*" + std::string(2000, '-') + "\r#TITLE long\r#DIFFICULTY 5\r#00111:01\r");
  CMusicalScoreFileInfoManager registry;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");

  std::vector<std::string> listed;
  for (const auto& record : registry.musicalScoreFileInfoList()) listed.push_back(record->getFilePath());
  EXPECT_EQ(listed, (std::vector<std::string>{"data\\old\\c.bms", "data\\old\\d.bms", "data\\old\\e.bms",
                                              "data\\song\\a.bms", "data\\song\\c.bms"}));
  const auto& records = registry.musicalScoreFileInfoList();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0]->getTitle(), "basic after it");
  EXPECT_EQ(records[0]->fPlayLevel, 4);
  EXPECT_EQ(records[1]->fDifficulty, 3);
  EXPECT_EQ(records[1]->fPlayLevel, 6);
  EXPECT_EQ(records[2]->getTitle(), "Song");
  EXPECT_EQ(records[2]->fDifficulty, 2);

  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  for (const char* line : {"the folder's BASIC chart is data\\song\\a.bms, skipped: data\\song\\b.vks\n",
                           "the folder's HARD chart is data\\song\\c.bms, skipped: data\\song\\d.BMS\n",
                           "the folder's BASIC chart is data\\song\\a.bms, skipped: data\\song\\e.bms\n",
                           "lines end in CR alone, which the game cannot read, skipped: data\\old\\a.bms\n",
                           "lines end in CR alone, which the game cannot read, skipped: data\\old\\b.vks\n",
                           "lines end in CR alone, which the game cannot read, skipped: data\\old\\f.bms\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
  EXPECT_EQ(log.find("skipped: data\\old\\c.bms"), std::string::npos) << log;
  EXPECT_EQ(log.find("skipped: data\\old\\d.bms"), std::string::npos) << log;
  EXPECT_EQ(log.find("skipped: data\\old\\e.bms"), std::string::npos) << log;
}

// A song folder the game may not list or enter is skipped with a log line; the folders beside it are read.
TEST_F(ChartScanTest, AFolderThatCannotBeReadIsSkippedWithALogLine) {
  add("data/locked/a.bms", "#TITLE hidden\n#DIFFICULTY 2\n");
  add("data/shut/b.bms", "#TITLE hidden too\n#DIFFICULTY 2\n");
  add("data/open/c.bms", "#TITLE shown\n#DIFFICULTY 2\n");
  fs::permissions(fFolder.path() / "data/locked", fs::perms::none);
  fs::permissions(fFolder.path() / "data/shut", fs::perms::owner_exec | fs::perms::others_exec);
  CMusicalScoreFileInfoManager registry;
  scanAsOrdinaryUser(fFolder, registry);
  fs::permissions(fFolder.path() / "data/locked", fs::perms::owner_all);
  fs::permissions(fFolder.path() / "data/shut", fs::perms::owner_all);
  const auto& records = registry.musicalScoreFileInfoList();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->getTitle(), "shown");
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  for (const char* folder : {"data\\locked", "data\\shut"}) {
    EXPECT_NE(log.find(std::string("folder cannot be read, skipped: ") + folder + "\n"), std::string::npos)
        << folder << log;
  }
  EXPECT_EQ(log.find("folder cannot be read, skipped: data\\open"), std::string::npos);
}

// The names in a folder (OS names), sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A song folder named with U+301C WAVE DASH and a chart with U+2212 MINUS SIGN, which come back from CP932 as U+FF5E
// and U+FF0D: both are listed, the chart is read with its play data, and a save replaces that file in that folder.
// A folder and a chart named with an emoji, which CP932 lacks, and a chart named as another in CP932, are named in
// the log by their names on disk, in CP932 as the whole log, each character CP932 lacks or gives back as another
// written as its code point.
TEST_F(ChartScanTest, NamesThatChangeThroughCp932AreListedAndAnEmojiNameIsLogged) {
  const std::string song = "data/aurora\xE3\x80\x9C" "drive";
  const std::string chart = "a\xE2\x88\x92" "b";
  const std::string emoji = "\xF0\x9F\x98\x80";
  const std::string katakanaSo = "\xE3\x82\xBD";  // its CP932 form ends in a backslash
  const std::string katakanaA = "\xE3\x82\xA2";
  add(song + "/" + chart + ".bms", "#TITLE Wave\n#DIFFICULTY 2\n#00111:01\n");
  add(song + "/x.vks", "#TITLE Own\n#DIFFICULTY HARD\n");
  add("data/plain/a" + emoji + "b.bms", "#TITLE Emoji\n");
  add("data/plain/c.bms", "#TITLE Plain\n");
  add("data/" + emoji + "/d.bms", "#TITLE In an emoji folder\n");
  add("data/" + katakanaSo + "/" + katakanaA + "\xEF\xBD\x9E.bms", "#TITLE Tilde\n");
  add("data/" + katakanaSo + "/" + katakanaA + "\xE3\x80\x9C.bms", "#TITLE Wave dash\n");  // the same in CP932
  CPlayDataRecord played;
  played.maxScore = 1234;
  ASSERT_TRUE(writePlayData(played, "held.dat", "Wave"));
  fs::rename(fFolder.path() / "held.dat", fFolder.path() / song / (chart + ".dat"));

  CMusicalScoreFileInfoManager registry;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
  const auto& records = registry.musicalScoreFileInfoList();
  ASSERT_EQ(records.size(), 4u);
  const std::string cp932Song = "data\\aurora\x81\x60" "drive";
  EXPECT_EQ(records[0]->getFilePath(), cp932Song + "\\a\x81\x7C" "b.bms");
  EXPECT_EQ(records[0]->getTitle(), "Wave");
  EXPECT_EQ(records[0]->fPlayData.maxScore, 1234);
  EXPECT_EQ(records[1]->getFilePath(), cp932Song + "\\x.vks");
  EXPECT_EQ(records[1]->getTitle(), "Own");
  EXPECT_EQ(records[2]->getTitle(), "Plain");
  EXPECT_EQ(records[3]->getTitle(), "Tilde");
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  for (const std::string unnamed : {"data\\\\u{1F600}", "data\\plain\\a\\u{1F600}b.bms",
                                    "data\\\x83\x5C\\\x83\x41\\u{301C}.bms"}) {
    EXPECT_NE(log.find("skipped: " + unnamed + "\n"), std::string::npos) << unnamed << log;
  }
  EXPECT_EQ(platform::utf8ToCp932(platform::cp932ToUtf8(log)), log) << "the log is CP932 throughout";
  EXPECT_EQ(log.find("cannot be opened"), std::string::npos) << log;

  played.maxScore = 5678;
  ASSERT_TRUE(writePlayData(played, records[0]->getFilePathWithoutExtension() + ".dat", "Wave"));
  EXPECT_EQ(namesIn(fFolder.path() / "data"),
            (std::vector<std::string>{"aurora\xE3\x80\x9C" "drive", "plain", katakanaSo, emoji}));
  EXPECT_EQ(namesIn(fFolder.path() / song), (std::vector<std::string>{chart + ".bms", chart + ".dat", "x.vks"}));
  CPlayDataRecord saved;
  readPlayData(saved, records[0]->getFilePathWithoutExtension() + ".dat", "Wave");
  EXPECT_EQ(saved.maxScore, 5678);
}

// Charts whose names differ in letter case alone keep their results apart across a restart, as the result screen saves
// them; an older file of no chart's name in a third letter case is neither's. A library copied from a disk that
// ignores letter case, where a chart's play-data file differs from the chart's name in letter case, keeps its results
// in that file, also for a name that changes through CP932 (U+2212).
TEST_F(ChartScanTest, ChartsWhoseNamesDifferInLetterCaseAloneKeepTheirResultsApart) {
  add("data/song/Track.bms", "#TITLE Track\n#DIFFICULTY 2\n");
  add("data/song/TRACK.bms", "#TITLE TRACK\n#DIFFICULTY 3\n");
  add("data/copied/Track.bms", "#TITLE Copied\n#DIFFICULTY 2\n");
  add("data/copied/a\xE2\x88\x92" "b.vks", "#TITLE Minus\n#DIFFICULTY HARD\n");
  CPlayDataRecord earlier;
  earlier.playCount = 7;
  for (const char* copied :
       {"data\\song\\track.dat", "data\\copied\\track.dat", "data\\copied\\A\x81\x7C" "B.DAT"}) {
    ASSERT_TRUE(writePlayData(earlier, copied, "Earlier"));
  }
  const auto scan = [](CMusicalScoreFileInfoManager& registry) {
    CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
    std::vector<CMusicalScoreFileInfo*> charts;
    for (const auto& record : registry.musicalScoreFileInfoList()) charts.push_back(record.get());
    return charts;
  };
  // The file side of the result screen's save: the play merged into the chart's record, which is written.
  const auto play = [](CMusicalScoreFileInfo& chart, std::int32_t misses) {
    chart.fPlayData.minMissCount = std::min(chart.fPlayData.minMissCount, misses);
    chart.fPlayData.playCount += 1;
    ASSERT_TRUE(writePlayData(chart.fPlayData, chart.getFilePathWithoutExtension() + ".dat", chart.getTitle()));
  };
  CMusicalScoreFileInfoManager firstRun;
  const std::vector<CMusicalScoreFileInfo*> first = scan(firstRun);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0]->getTitle(), "Minus");
  EXPECT_EQ(first[0]->fPlayData.playCount, 7);
  EXPECT_EQ(first[1]->getTitle(), "Copied");
  EXPECT_EQ(first[1]->fPlayData.playCount, 7);
  EXPECT_EQ(first[2]->getTitle(), "TRACK");
  EXPECT_EQ(first[3]->getTitle(), "Track");
  EXPECT_EQ(first[2]->fPlayData, CPlayDataRecord{});
  EXPECT_EQ(first[3]->fPlayData, CPlayDataRecord{});
  play(*first[0], 3);
  play(*first[1], 4);
  play(*first[2], 29);
  play(*first[3], 28);
  play(*first[3], 28);

  CMusicalScoreFileInfoManager secondRun;
  const std::vector<CMusicalScoreFileInfo*> second = scan(secondRun);
  ASSERT_EQ(second.size(), 4u);
  const std::pair<std::int32_t, std::int32_t> missesAndPlays[] = {{3, 8}, {4, 8}, {29, 1}, {28, 2}};
  for (std::size_t i = 0; i < second.size(); ++i) {
    SCOPED_TRACE(second[i]->getTitle());
    EXPECT_EQ(std::pair(second[i]->fPlayData.minMissCount, second[i]->fPlayData.playCount), missesAndPlays[i]);
  }
  EXPECT_EQ(namesIn(fFolder.path() / "data/song"),
            (std::vector<std::string>{"TRACK.bms", "TRACK.dat", "Track.bms", "Track.dat", "track.dat"}));
  EXPECT_EQ(namesIn(fFolder.path() / "data/copied"),
            (std::vector<std::string>{"A\xEF\xBC\x8D" "B.DAT", "Track.bms", "a\xE2\x88\x92" "b.vks", "track.dat"}));
}

TEST_F(ChartScanTest, NoChartsGiveAnEmptyRegistryWhoseLookupsFail) {
  CMusicalScoreFileInfoManager registry;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
  EXPECT_TRUE(registry.musicalScoreFileInfoList().empty());
  EXPECT_TRUE(registry.musicFolderGroupList().empty());
  for (std::int32_t id : {0, -1, 1}) EXPECT_EQ(registry.getMusicalScoreFileInfo(id), nullptr);
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt")
                .find("fileManagement::musicalScore::CMusicalScoreFileInfoManager::getMusicalScoreFileInfo: "
                      "musicalScoreId out of range id:-1 size:0\n"),
            std::string::npos);
}

}  // namespace
}  // namespace fileManagement::musicalScore
