// The result screen after a stepped play and the save of player 1's best results: what the screen shows, when the
// user leaves it, which plays are saved, the file a fresh chart scan reads back, and a save that cannot be written.
#include "playmode/CResultDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PlayKitEnvironment.h"
#include "PlayStepper.h"
#include "TouchRecord.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "fileManagement/musicalScore/PlayDataFile.h"
#include "platform/files/PathRules.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/playData/CScoreInfo.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedWorkingFolder.h"
#include "userInterface/CDrawMark.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"
#include "utility/SettingFile.h"

namespace playmode {
namespace {

namespace fs = std::filesystem;
using fileManagement::musicalScore::CMusicalScoreFileInfo;
using fileManagement::musicalScore::CMusicalScoreFileInfoManager;
using fileManagement::musicalScore::CPlayDataRecord;
using playData::CScoreInfo;

// Shared by several tests, and each one calls forgetResults first, so none depends on what an
// earlier test saved.
constexpr const char* kChart = "aurora_practice.vks";
constexpr int kEscapeScanCode = 1;

// Dereferences without a check, so the chart must be one the test environment registered.
CMusicalScoreFileInfo& chartRecord(const char* fileName) {
  return *CMusicalScoreFileInfoManager::getInstance().getMusicalScoreFileInfo(PlayKitEnvironment::chartIdOf(fileName));
}

fs::path playDataFile(const CMusicalScoreFileInfo& info) {
  return platform::osPathForWriting(info.getFilePathWithoutExtension() + ".dat");
}

// A missing file reads as "", so "no file" and "empty file" compare equal in the byte checks.
std::string bytesOf(const fs::path& file) { return fs::exists(file) ? ScopedWorkingFolder::read(file) : ""; }

// The chart as never played: its record at the defaults and no play-data file beside it.
void forgetResults(CMusicalScoreFileInfo& info) {
  // The record is reset as well as the file removed, because the save merges into the in-memory
  // record.
  info.fPlayData.initialize();
  fs::remove(playDataFile(info));
}

// The result screen's rank mark, stretched from (558, 485) to (638, 565).
constexpr const char* kRankMarkPlace = "DrawImageStretched 558 485 638 565 ";
// For example, rankMarkDraw(5) is the place prefix, then the handle stored at g_rankMarkImages[5],
// then " 1".
std::string rankMarkDraw(int mark) {
  return kRankMarkPlace + std::to_string(userInterface::g_rankMarkImages[static_cast<std::size_t>(mark)]) + " 1";
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after each hit, so overlapping occurrences are counted too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool traceHas(const std::vector<std::string>& trace, const std::string& line) {
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}
bool traceHasLineStarting(const std::vector<std::string>& trace, const std::string& start) {
  return std::any_of(trace.begin(), trace.end(), [&](const std::string& line) { return line.starts_with(start); });
}

// The names in a folder.
std::vector<fs::path> listing(const fs::path& folder) {
  std::vector<fs::path> names;
  // Only file names are kept, and they are sorted, so two listings compare equal whatever order
  // the directory yields.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Player 1's record of a play whose notes got these judgements (CScoreInfo kinds, kNotJudged for a note left).
class ScoreOf {
 public:
  explicit ScoreOf(const std::vector<std::int32_t>& kinds) {
    fScore.prepare(0, 1, static_cast<std::int32_t>(kinds.size()), 0, fDigits, fDigits, -1, -1, -1, -1, -1);
    for (std::size_t j = 0; j < kinds.size(); ++j) {
      if (kinds[j] != CScoreInfo::kNotJudged) {
        // The index j serves as the note number. Skipped notes leave fewer judgements than the
        // note count given to prepare, which the unjudged case below relies on.
        fScore.addJudge(static_cast<std::int32_t>(j), kinds[j], false, 0, false, false, 0);
      }
    }
  }
  // This returns a reference into the object, so the ScoreOf must outlive every use of the result.
  const CScoreInfo& operator*() const { return fScore; }

 private:
  int fDigits[CScoreInfo::kDigitImageCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  CScoreInfo fScore;
};

class ResultScreen : public ::testing::Test {
 protected:
  // The log and the pending error messages are cleared so each test sees only its own.
  void SetUp() override {
    restartDebugLog();
    PlayKitEnvironment::takeErrorMessages();
    // AUTO is off by default, because the cases that expect a save need player 1 to be a human.
    g_runtimeSettings.AUTO = false;
  }
  // AUTO is reset again, so a case that turned it on does not leak into the next test.
  void TearDown() override { g_runtimeSettings.AUTO = false; }
};

TEST_F(ResultScreen, APlayWithEveryNoteMissedShowsItsResultAndSavesAFirstPlayThatAFreshScanReadsBack) {
  CMusicalScoreFileInfo& info = chartRecord(kChart);
  forgetResults(info);
  // No hooks are given, so nothing touches the screen and every note ends up missed.
  const SteppedPlay play = PlayStepper::play(info.fMusicalScoreId, 7);
  ASSERT_EQ(play.lastStep, CDisplay::FrameStep::kPlayOver);
  // This leaves an image of the last drawn screen at the screenshot path; only whether the write
  // succeeds is checked.
  EXPECT_TRUE(KitTestSavePng(kBackScreen, VK_RESULT_SCREENSHOT_PATH));

  // These are the results the finished play left for player 1, which the screen showed and the
  // save used.
  const CScoreInfo& player1 = *playData::CScoreInfoAdmin::getInstance().getScoreInfo(1);
  ASSERT_GT(player1.getNoteCount(), 0);
  EXPECT_EQ(player1.getMissCount(), player1.getNoteCount());
  // The all-miss play is expected to draw the rank mark image at index 5.
  EXPECT_TRUE(traceHas(play.drawTrace, rankMarkDraw(5)));
  EXPECT_TRUE(std::any_of(play.drawTrace.begin(), play.drawTrace.end(), [&](const std::string& line) {
    return line.starts_with("DrawString ") && line.ends_with(" " + info.getTitle());
  }));
  EXPECT_TRUE(PlayKitEnvironment::takeErrorMessages().empty()) << PlayKitEnvironment::log();

  const CPlayDataRecord& saved = info.fPlayData;
  EXPECT_EQ(saved.playCount, 1);
  EXPECT_EQ(saved.minMissCount, player1.getNoteCount());
  EXPECT_EQ(saved.maxScore, player1.getScore());
  EXPECT_EQ(saved.maxJRCount, 0);
  EXPECT_EQ(saved.achiRate, 0);
  // On a first play every best is new, so every per-best date equals the play date.
  EXPECT_NE(saved.lastPlayDate, 0u);
  for (std::uint64_t date : {saved.lastScoreDate, saved.lastMissDate, saved.lastJRDate, saved.lastARDate}) {
    EXPECT_EQ(date, saved.lastPlayDate);
  }

  ASSERT_TRUE(fs::exists(playDataFile(info)));
  // A separate manager scans the data folder anew, so the comparison reads the file as written
  // rather than the record in memory.
  CMusicalScoreFileInfoManager rescanned;
  fileManagement::musicalScore::CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(rescanned, "data");
  const auto& records = rescanned.musicalScoreFileInfoList();
  const auto found = std::find_if(records.begin(), records.end(),
                                  [&](const auto& record) { return record->getFilePath() == info.getFilePath(); });
  ASSERT_NE(found, records.end());
  EXPECT_EQ((*found)->fPlayData, saved);
}

TEST_F(ResultScreen, AnEscEndedPlayAndAnAutomaticPlayer1ChangeNeitherTheRecordNorTheFile) {
  CMusicalScoreFileInfo& info = chartRecord(PlayKitEnvironment::kLateLongChart);
  forgetResults(info);
  // These are arbitrary non-default values, written to the file too, so both the record and the
  // file bytes can be checked for change after each play.
  info.fPlayData = {800, 3, 5, 4, 900, 1, 2, 3, 4, 5};
  ASSERT_TRUE(fileManagement::musicalScore::writePlayData(info.fPlayData, info.getFilePathWithoutExtension() + ".dat",
                                                          info.getTitle()));
  const CPlayDataRecord before = info.fPlayData;
  const std::string fileBefore = bytesOf(playDataFile(info));

  const struct {
    const char* name;
    bool autoPlayer1;
    bool escape;
    bool resultShown;
  } cases[] = {{"Esc at 3 s", false, true, false}, {"AUTO on", true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_runtimeSettings.AUTO = c.autoPlayer1;
    // From 3000 ms of play time on, every step presses Esc again.
    const SteppedPlay play = PlayStepper::play(info.fMusicalScoreId, 7, {}, [&](std::int32_t elapsed) {
      if (c.escape && elapsed >= 3000) KitTestSetKey(kEscapeScanCode, true);
    });
    // Esc is released after each case, so it is not still down when the next play starts.
    KitTestSetKey(kEscapeScanCode, false);
    EXPECT_EQ(play.lastStep, c.escape ? CDisplay::FrameStep::kCutShort : CDisplay::FrameStep::kPlayOver);
    // The rank mark's place prefix is enough to tell whether the result screen was drawn at all.
    EXPECT_EQ(traceHasLineStarting(play.drawTrace, kRankMarkPlace), c.resultShown);
    EXPECT_EQ(info.fPlayData, before);
    EXPECT_EQ(bytesOf(playDataFile(info)), fileBefore);
    EXPECT_TRUE(PlayKitEnvironment::takeErrorMessages().empty());
  }
}

TEST_F(ResultScreen, ASaveThatCannotBeWrittenSaysSoKeepsThePreviousFileWholeAndTheMergeInMemory) {
  CMusicalScoreFileInfo& info = chartRecord(kChart);
  forgetResults(info);
  CResultDisplay& result = CResultDisplay::getInstance();
  result.setMusicalScoreId(info.fMusicalScoreId);
  const ScoreOf first({CScoreInfo::kJust, CScoreInfo::kGreat, CScoreInfo::kMiss});
  // The first save of a never-played chart returns 1, and its file becomes the baseline that the
  // failed save must leave intact.
  ASSERT_EQ(result.outputFile(*first), 1);
  const std::string previous = bytesOf(playDataFile(info));
  ASSERT_FALSE(previous.empty());

  const ScoreOf better({CScoreInfo::kJust, CScoreInfo::kJust, CScoreInfo::kJust});
  const fs::path chartFolder = playDataFile(info).parent_path();
  // Both folders are listed before the save so the test can show that no temporary or stray file
  // remains.
  const std::vector<fs::path> chartFolderBefore = listing(chartFolder);
  const std::vector<fs::path> workingFolderBefore = listing(".");
  int saved = -1;
  {
    // The limit holds only inside this block, so later file reads are not affected by it.
    FileSizeLimit limit(64);  // far less than the eleven lines of a play-data file
    saved = result.outputFile(*better);
  }
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), std::vector<std::string>{"データが保存できませんでした。"});
  EXPECT_EQ(bytesOf(playDataFile(info)), previous);
  // The first save counted 1, and the failed save still merged its play into memory, giving 2.
  EXPECT_EQ(info.fPlayData.playCount, 2);
  // The merged record takes the better play's zero misses.
  EXPECT_EQ(info.fPlayData.minMissCount, 0);
  EXPECT_EQ(info.fPlayData.achiRate, 1000);
  EXPECT_EQ(listing(chartFolder), chartFolderBefore) << "no temporary file left behind";
  EXPECT_EQ(listing("."), workingFolderBefore);
}

// program.ini gave no well-formed play-data key: a save would write a file that the right key later reads as damaged,
// so nothing is written or moved aside. The first such save of the run says why; the later ones are silent.
TEST_F(ResultScreen, WithoutAPlayDataKeyNoFileIsTouchedAndTheFirstSaveOfTheRunSaysWhy) {
  CMusicalScoreFileInfo& info = chartRecord(kChart);
  forgetResults(info);
  CResultDisplay& result = CResultDisplay::getInstance();
  result.setMusicalScoreId(info.fMusicalScoreId);
  const ScoreOf play({CScoreInfo::kJust, CScoreInfo::kGreat, CScoreInfo::kMiss});
  ASSERT_EQ(result.outputFile(*play), 1);
  const std::string previous = bytesOf(playDataFile(info));
  const std::vector<fs::path> chartFolderBefore = listing(playDataFile(info).parent_path());

  // The real key is kept and put back right after the two saves, before any expectation, so a
  // failing check cannot leave later tests with the 15-digit key.
  const std::string key = std::exchange(g_programValues.playDataKey, "407193265813042");  // 15 digits
  // Two saves under the same bad key, to show that only the first one produces a message.
  const int saves[] = {result.outputFile(*play), result.outputFile(*play)};
  g_programValues.playDataKey = key;
  EXPECT_EQ(saves[0], 0);
  EXPECT_EQ(saves[1], 0);
  EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(),
            std::vector<std::string>{"データが保存できませんでした。\nprogram.ini に PLAY_DATA_KEY(16桁の数字)がないため、\n"
                                     "成績は保存されません。"});
  const std::string log = PlayKitEnvironment::log();
  // The log line appears exactly once across the two saves.
  EXPECT_EQ(countOf(log, "no valid PLAY_DATA_KEY in program.ini: best results are not saved in this run\n"), 1u) << log;
  EXPECT_EQ(bytesOf(playDataFile(info)), previous);
  EXPECT_EQ(listing(playDataFile(info).parent_path()), chartFolderBefore) << "nothing moved aside";
  // One good save plus two merges under the bad key gives 3.
  EXPECT_EQ(info.fPlayData.playCount, 3) << "the record keeps the merge for this run";
}

TEST_F(ResultScreen, UnjudgedNotesOrAChartWithoutARecordSaveNothingAndSayWhy) {
  CMusicalScoreFileInfo& info = chartRecord(kChart);
  forgetResults(info);
  const struct {
    const char* name;
    std::int32_t chart;
    std::vector<std::int32_t> kinds;
    const char* message;
    std::vector<std::string> logLines;
  } cases[] = {
      {"a note left unjudged", info.fMusicalScoreId,
       {CScoreInfo::kJust, CScoreInfo::kGreat, CScoreInfo::kNotJudged},
       "ERROR:オブジェクト数が一致しないのでデータが保存できませんでした。",
       {"Just:1, Great:1, Good: 0, Miss: 0, objNum: 3\n", "0: 0\n1: 1\n2: 4\n"}},
      {"no record for the chart id", 100000, {CScoreInfo::kJust}, "ERROR: 出力ファイルが見つかりませんでした",
       {"playmode::CResultDisplay::outputFile:\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is restarted for each case, so one case's lines cannot satisfy the next case's
    // search.
    restartDebugLog();
    CResultDisplay::getInstance().setMusicalScoreId(c.chart);
    // The temporary ScoreOf lives until the end of the full expression, which covers the
    // outputFile call.
    EXPECT_EQ(CResultDisplay::getInstance().outputFile(*ScoreOf(c.kinds)), 0);
    EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), std::vector<std::string>{c.message});
    for (const std::string& line : c.logLines) {
      EXPECT_NE(PlayKitEnvironment::log().find(line), std::string::npos) << line << PlayKitEnvironment::log();
    }
    // Neither case reaches the write, so the chart's record stays at its defaults and no file
    // appears.
    EXPECT_EQ(info.fPlayData, CPlayDataRecord{});
    EXPECT_FALSE(fs::exists(playDataFile(info)));
  }
}

// A touch batch newer than 200 ms decides: down or move leaves, up stays. At 200 ms or older only
// the mouse value 1 leaves. For example, a batch at 49800 is exactly 200 ms before kNow, so it
// falls back to the button.
TEST(ResultScreenLeaving, ATouchWithinTheLast200MsDecidesOtherwiseTheLeftMouseButton) {
  constexpr std::int32_t kNow = 50'000;
  const struct {
    const char* name;
    std::int32_t lastBatch;
    std::int32_t firstTouchState;
    int mouse;
    bool leaves;
  } cases[] = {
      {"a finger still down when a batch arrives", kNow - 10, TouchRecord::kDown, 0, true},
      {"a finger moving", kNow - 199, TouchRecord::kMove, 0, true},
      {"a finger lifted, the button down: the touch decides", kNow - 50, TouchRecord::kUp, 1, false},
      {"a batch 200 ms ago gives way to the button", kNow - 200, TouchRecord::kUp, 1, true},
      {"a down 200 ms ago no longer counts", kNow - 200, TouchRecord::kDown, 0, false},
      {"no touch ever, the left button", -1000, TouchRecord::kNone, 1, true},
      {"no touch ever, only the right button", -1000, TouchRecord::kNone, 2, false},
  };
  // Each row is checked on its own, and the trace names the failing case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CResultDisplay::isLeaving(kNow, c.lastBatch, c.firstTouchState, c.mouse), c.leaves);
  }
}

}  // namespace
}  // namespace playmode
