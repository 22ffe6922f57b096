// The play driver on its real threads: a whole play, a play ended by Esc, and a chart without notes; and the colour
// sides it draws for each play.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PacedVirtualClock.h"
#include "PlayKitEnvironment.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "platform/sounddecode/TestTone.h"
#include "playmode/CAutoPlayer.h"
#include "playmode/CDisplay.h"
#include "playmode/CPlayMode.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/converter/CMusicalScoreFileConvertManager.h"
#include "playmode/judge/CJudge.h"
#include "playmode/object/CObjProductor.h"
#include "utility/DebugLog.h"

namespace {

constexpr int kEscapeScanCode = 1;

::testing::AssertionResult allWorkersJoinedAndFinished() {
  const bool joined = !playmode::CDisplay::getInstance().fWorker.joinable() &&
                      !playmode::judge::CJudge::getInstance().fWorker.joinable() &&
                      !playmode::CAutoPlayer::getInstance().fWorker.joinable();
  const bool finished = playmode::g_displayFinished && playmode::g_judgeFinished && playmode::g_autoPlayerFinished;
  if (joined && finished) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "joined " << joined << ", finished " << finished;
}

// Play time at which the log's play ended, from its " EndTime = " line and the play start time.
int endOfPlay(const std::string& log) {
  const std::size_t at = log.rfind(" EndTime = ");
  return at == std::string::npos ? -1
                                 : std::stoi(log.substr(at + 11)) - playmode::CDisplay::getInstance().fPlayStartTime;
}

// Presses Esc once the next play's clock has run that long, from a thread of its own.
class KeyAtPlayTime {
 public:
  explicit KeyAtPlayTime(int elapsed)
      : fThread([this, elapsed, previousStart = playmode::CDisplay::getInstance().fPlayStartTime.load()] {
          while (!fStop) {
            const int start = playmode::CDisplay::getInstance().fPlayStartTime;
            if (start != playmode::CDisplay::kUnsetTime && start != previousStart &&
                GetNowMilliseconds() - start >= elapsed) {
              KitTestSetKey(kEscapeScanCode, true);
              return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
          }
        }) {}
  ~KeyAtPlayTime() {
    fStop = true;
    fThread.join();
    KitTestSetKey(kEscapeScanCode, false);
  }

 private:
  std::atomic<bool> fStop{false};
  std::thread fThread;
};

TEST(PlayModeDriver, AWholePlayRunsOnFourThreadsUntilFiveSecondsAfterTheLastNoteAndEndsWithEveryThreadJoined) {
  restartDebugLog();
  const std::int32_t chart = PlayKitEnvironment::chartIdOf("aurora_practice.vks");
  ASSERT_GE(chart, 0);
  int result = -1;
  {
    PacedVirtualClock clock;
    KitTestSetMouse(0, 0, 1);  // the left button held: the result screen is left after its first frame
    result = playmode::CPlayMode::getInstance().executePlayMode(chart);
    KitTestSetMouse(0, 0, 0);
  }
  const std::string log = PlayKitEnvironment::log();
  EXPECT_EQ(result, playmode::CPlayMode::kPlayed) << log;
  EXPECT_TRUE(allWorkersJoinedAndFinished());
  for (const char* step : {"playmode::CPlayMode::executePlayMode: enter.\n", "end parse()\n",
                           "*-----------PlayStart-----------*\n", "START:", "*------------PlayEnd------------*\n",
                           "*------------ResultEnd------------*\n", "playmode::CPlayMode::executePlayMode: exit.\n"}) {
    EXPECT_NE(log.find(step), std::string::npos) << step;
  }
  EXPECT_LT(log.find("START:"), log.find("PlayEnd"));
  // Every note was started, flew past its judge point and was finished before the end.
  EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log;
  EXPECT_GT(endOfPlay(log), 5000);
  EXPECT_TRUE(PlayKitEnvironment::takeErrorMessages().empty());
}

TEST(PlayModeDriver, EscMidPlayEndsItWithoutResultScreenAndEveryThreadJoined) {
  restartDebugLog();
  const std::int32_t chart = PlayKitEnvironment::chartIdOf("aurora_basic.vks");
  ASSERT_GE(chart, 0);
  int result = -1;
  {
    PacedVirtualClock clock;
    KeyAtPlayTime esc(3000);
    result = playmode::CPlayMode::getInstance().executePlayMode(chart);
  }
  const std::string log = PlayKitEnvironment::log();
  EXPECT_EQ(result, playmode::CPlayMode::kPlayed) << log;
  EXPECT_TRUE(allWorkersJoinedAndFinished());
  // Ended by the key, well before the chart's own end (about a minute of play): the paced clock runs on while a
  // loaded machine keeps the play's threads from seeing the key, so the bound leaves them half a minute of play.
  const int end = endOfPlay(log);
  EXPECT_GE(end, 3000);
  EXPECT_LT(end, 30000);
  // Notes still in flight are listed only after a play that ran to its end.
  EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log;
  EXPECT_NE(log.find("playmode::CPlayMode::executePlayMode: exit.\n"), std::string::npos);
}

// The music of a chart that plays: a WAV whose header tells 30 minutes and a second under the data size a streaming
// writer leaves. It is refused from its header, the player is told why the play is silent, and the play runs.
TEST(PlayModeDriver, AMusicLongerThanThirtyMinutesIsToldOnAnErrorScreenAndThePlayRunsInSilence) {
  restartDebugLog();
  const std::int32_t chart = PlayKitEnvironment::chartIdOf(PlayKitEnvironment::kLateLongChart);
  ASSERT_GE(chart, 0);
  const std::filesystem::path music = "data/zz_late_long/nothing.ogg";
  testtone::writeSilentWav(music, {.rate = 1000}, 1801 * 2000, 0xFFFFFFFF);
  int result = -1;
  {
    PacedVirtualClock clock;
    KeyAtPlayTime esc(2000);
    result = playmode::CPlayMode::getInstance().executePlayMode(chart);
  }
  std::filesystem::remove(music);
  const std::string log = PlayKitEnvironment::log();
  EXPECT_EQ(result, playmode::CPlayMode::kPlayed) << log;
  EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(),
            std::vector<std::string>{"Soundファイルが30分を超えるため読み込めませんでした。\n音なしでプレイします。"});
  EXPECT_LT(log.find("longer than 30 minutes"), log.find("*-----------PlayStart-----------*\n")) << log;
  EXPECT_NE(log.find("START:"), std::string::npos) << log;
  EXPECT_TRUE(allWorkersJoinedAndFinished());
}

// A play that cannot run must not leave the program waiting for a play clock that never comes.
TEST(PlayModeDriver, ChartsThatCannotBePlayedReturnAtOnceWithTheirErrorResultAndNoMusic) {
  struct Case {
    std::int32_t chart;
    int result;
    const char* message;
  };
  const Case cases[] = {
      // Converts to rows without a note: the display fails before it sets the play clock.
      {PlayKitEnvironment::chartIdOf(PlayKitEnvironment::kEmptyChart), playmode::CPlayMode::kWorkerFailed,
       "PlayMode描画準備中にエラーが発生しました"},
      // No chart: the conversion fails and no thread starts.
      {9999, playmode::CPlayMode::kChartFailed, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart);
    restartDebugLog();
    KitTestUseVirtualClock(true);
    KitTestSetClockAutoAdvance(true);
    const int result = playmode::CPlayMode::getInstance().executePlayMode(c.chart);
    KitTestUseVirtualClock(false);
    const std::string log = PlayKitEnvironment::log();
    EXPECT_EQ(result, c.result) << log;
    EXPECT_TRUE(allWorkersJoinedAndFinished());
    EXPECT_EQ(log.find("START:"), std::string::npos) << log;
    EXPECT_EQ(log.find("PlayStart"), std::string::npos) << log;
    const std::vector<std::string> messages = PlayKitEnvironment::takeErrorMessages();
    if (c.message != nullptr) {
      EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
  }
}

// Each note of a side as its chart rows give it: its hit time and the channel slot it came from (-1 for a top note),
// in row order and, within a row, in slot order.
std::vector<std::pair<int, int>> notesOf(const playmode::TimeSlotList& rows) {
  constexpr std::size_t kFirstTopSlot = 8;
  constexpr std::size_t kLastTopSlot = 13;
  std::vector<std::pair<int, int>> notes;
  for (const playmode::CTimeSlot& row : rows) {
    for (std::size_t slot = 0; slot < playmode::CTimeSlot::kChannelCount; ++slot) {
      if (!row.fChannelObj[slot].hasObject()) continue;
      const bool top = slot >= kFirstTopSlot && slot <= kLastTopSlot;
      notes.emplace_back(static_cast<int>(row.fHitTime), top ? -1 : static_cast<int>(slot));
    }
  }
  return notes;
}

std::vector<std::pair<int, int>> notesOf(const std::vector<playmode::object::CObject*>& objects) {
  std::vector<std::pair<int, int>> notes;
  for (const playmode::object::CObject* note : objects) notes.emplace_back(note->getTargetTime(), note->getLaneSlot());
  return notes;
}

// The first random number after the play's seed decides the colours: even gives player 1 red and the red part of a
// chart that has a blue part, player 2 blue and the blue part; odd the other way round.
TEST(PlayModeDriver, AnEvenFirstRandomNumberGivesPlayerOneTheRedPartAndAnOddOneTheBluePart) {
  const std::int32_t chart = PlayKitEnvironment::chartIdOf("skyline_medium.bms");
  ASSERT_GE(chart, 0);
  playmode::TimeSlotList red;
  playmode::TimeSlotList blue;
  std::int32_t objectNum = 0;
  std::int32_t musicStart = 0;
  playmode::g_player1Blue = 0;
  ASSERT_TRUE(playmode::CMusicalScoreFileConvertManager::convert(chart, red, blue, objectNum, musicStart));
  ASSERT_NE(notesOf(red), notesOf(blue));

  const struct {
    unsigned int seed;
    int firstRandom;  // of the classic generator after that seed
    std::int32_t player1Blue;
  } cases[] = {{0, 38, 0}, {1, 41, 1}, {2, 45, 1}, {5, 54, 0}};
  playmode::CPlayMode& playMode = playmode::CPlayMode::getInstance();
  const playmode::CObjProductor& notes = playmode::CObjProductor::getInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstRandom);
    ASSERT_EQ(playMode.preparePlay(chart, c.seed), 0);
    EXPECT_EQ(playmode::g_player1Blue, c.player1Blue);
    EXPECT_EQ(playmode::g_player2Blue, 1 - c.player1Blue);
    EXPECT_EQ(notesOf(notes.fObjList1P), notesOf(c.player1Blue == 1 ? blue : red));
    EXPECT_EQ(notesOf(notes.fObjList2P), notesOf(c.player1Blue == 1 ? red : blue));
    playMode.endPlay();
  }
  EXPECT_TRUE(PlayKitEnvironment::takeErrorMessages().empty());
}

}  // namespace
