// The screen with no charts at all, and closed windows (which stay closed for the rest of the program, so these
// tests run in a program of their own, the closed window last).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "ScreenTestKit.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "selectMusic/CMusicScoreInfoDisplay.h"
#include "selectMusic/CSelectMusicUI.h"
#include "support/ScopedWorkingFolder.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "utility/DebugLog.h"

namespace musicSelect::test {
namespace {

using Pass = CDisplayAdmin::Pass;

const bool g_registered = (registerScreenSession({}), true);

constexpr const char* kNoChartLine =
    "musicSelect::CMusicScoreInfoDisplay::drawSelectedObjInfo: objList Out of range id: 0\n";

// The panel has no chart to show for the whole run (the charts are found once, at start-up): it says so once, and
// an idle screen writes nothing more, however long it is left open and however often it is visited. First in this
// program, whose screen has not drawn a frame before.
TEST(NoCharts, AnIdleScreenSaysOnceARunThatThePanelHasNoChart) {
  restartDebugLog();
  constexpr int kIdleFrames = 5 * 60;  // five seconds a visit
  std::size_t grownWhileIdle = 0;
  for (int visitNumber = 0; visitNumber < 2; ++visitNumber) {
    ScreenVisit visit;
    ASSERT_EQ(visit.pass(), Pass::kStay);
    const std::size_t before = ScopedWorkingFolder::read("DEBUGLOG.txt").size();
    for (int frame = 0; frame < kIdleFrames; ++frame) ASSERT_EQ(visit.pass(), Pass::kStay);
    grownWhileIdle += ScopedWorkingFolder::read("DEBUGLOG.txt").size() - before;
  }
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  const std::size_t first = log.find(kNoChartLine);
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(log.find(kNoChartLine, first + 1), std::string::npos) << "said twice";
  EXPECT_EQ(grownWhileIdle, 0u);
}

TEST(NoCharts, TheDecideButtonHandsChartZeroToPlayAndTheNextVisitStartsInTheListAgain) {
  restartDebugLog();
  for (int visitNumber = 0; visitNumber < 2; ++visitNumber) {
    SCOPED_TRACE(visitNumber);
    ScreenVisit visit;
    EXPECT_EQ(visit.pass(), Pass::kStay);
    EXPECT_EQ(CDisplayAdmin::getInstance().getDispMode(), CDisplayAdmin::kShowList);
    // The empty grid takes the tap without selecting anything.
    click(120, 520);
    click(612, 230);
    EXPECT_EQ(visit.pass(), Pass::kLeave);
    EXPECT_EQ(visit.fNextMode, CDisplayAdmin::kNextPlay);
    EXPECT_EQ(visit.fChartId, 0);
  }
  // No tap effect sounded.
  for (const std::string& call : recordingSound().fCalls) EXPECT_NE(call.rfind("playSound", 0), 0u) << call;
}

TEST(WindowClosed, TheScreenReturnsWithoutWritingTheNextModeOrTheChart) {
  restartDebugLog();
  int nextMode = ScreenVisit::kUnwritten;
  int chartId = ScreenVisit::kUnwritten;
  // Closed while the loop runs its passes: once it has waited for the clock (which moves by itself) ten times. A loop
  // that never waits is closed after a minute anyway, and fails.
  const std::uint64_t waits = KitTestClockWaitsBegun();
  std::thread closer([waits] {
    EXPECT_TRUE(KitTestAwaitClockWaitsBegun(waits + 10, 60'000)) << "the screen's loop never waited for a frame";
    KitTestCloseWindow();
  });
  EXPECT_EQ(CSelectMusicUI::getInstance().executeSelectMusicMode(&nextMode, &chartId), 0);
  closer.join();
  EXPECT_EQ(nextMode, ScreenVisit::kUnwritten);
  EXPECT_EQ(chartId, ScreenVisit::kUnwritten);
  EXPECT_EQ(userInputManagement::CUserInputStatusTransmitter::getInstance().fListener.load(), nullptr);
  EXPECT_EQ(recordingSound().fCalls.back(), "stopMusic");
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("musicSelect::CSelectMusicUI::executeSelectMusicMode: enter.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("musicSelect::CSelectMusicUI::executeSelectMusicMode: exit.\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace musicSelect::test
