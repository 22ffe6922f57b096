// Closing the window during a play ends it as Esc does (no result screen, nothing saved, no unfinished note
// logged), and the driver returns once all three worker threads have ended.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "PacedVirtualClock.h"
#include "PlayKitEnvironment.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/CAutoPlayer.h"
#include "playmode/CDisplay.h"
#include "playmode/CPlayMode.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/judge/CJudge.h"
#include "utility/SettingFile.h"

namespace {

// Player 1 plays by touch and touches nothing: every note of the play's first three seconds is unfinished at the close.
TEST(WindowClosedMidPlay, ThePlayEndsAsEscDoesAndEveryThreadIsJoined) {
  g_runtimeSettings.AUTO = false;
  const std::int32_t chart = PlayKitEnvironment::chartIdOf("aurora_basic.vks");
  ASSERT_GE(chart, 0);
  std::atomic<bool> stop{false};
  int result = -1;
  {
    PacedVirtualClock clock;
    std::thread closer([&] {
      while (!stop) {
        const int start = playmode::CDisplay::getInstance().fPlayStartTime;
        if (start != playmode::CDisplay::kUnsetTime && GetNowMilliseconds() - start >= 3000) {
          KitTestCloseWindow();
          return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
    result = playmode::CPlayMode::getInstance().executePlayMode(chart);
    stop = true;
    closer.join();
  }
  const std::string log = PlayKitEnvironment::log();
  EXPECT_EQ(result, playmode::CPlayMode::kPlayed) << log;
  EXPECT_NE(PumpWindowMessages(), 0);
  EXPECT_FALSE(playmode::CDisplay::getInstance().fWorker.joinable());
  EXPECT_FALSE(playmode::judge::CJudge::getInstance().fWorker.joinable());
  EXPECT_FALSE(playmode::CAutoPlayer::getInstance().fWorker.joinable());
  EXPECT_TRUE(playmode::g_displayFinished && playmode::g_judgeFinished && playmode::g_autoPlayerFinished);
  const std::size_t end = log.rfind(" EndTime = ");
  ASSERT_NE(end, std::string::npos) << log;
  const int playTime = std::stoi(log.substr(end + 11)) - playmode::CDisplay::getInstance().fPlayStartTime;
  EXPECT_GE(playTime, 3000);
  EXPECT_LT(playTime, 10000);
  EXPECT_NE(log.find("*------------ResultEnd------------*\n"), std::string::npos);
  EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log;
  EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), std::vector<std::string>{});
}

}  // namespace
