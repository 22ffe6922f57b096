// The play driver on its real threads: a whole play, a play ended by Esc, and a chart without notes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "PacedVirtualClock.h"
#include "PlayKitEnvironment.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/CAutoPlayer.h"
#include "playmode/CDisplay.h"
#include "playmode/CPlayMode.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/judge/CJudge.h"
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
  const int end = endOfPlay(log);
  EXPECT_GE(end, 3000);
  EXPECT_LT(end, 10000);
  // Notes still in flight are listed only after a play that ran to its end.
  EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log;
  EXPECT_NE(log.find("playmode::CPlayMode::executePlayMode: exit.\n"), std::string::npos);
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

}  // namespace
