// The music select screen's state machine in virtual time, pass by pass, under scripted keys, mouse clicks and
// touch strokes: the selection, the sort order, the overlay opened and closed, leaving for play or for the title,
// and Esc acting only after it was seen up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScreenTestKit.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "platform/kit/KitWindow.h"
#include "selectMusic/CMusicScoreInfoDisplay.h"
#include "selectMusic/CMusicScoreInfoObjManager.h"
#include "support/DrawTrace.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/SettingFile.h"
#include "utility/button/CButtonManager.h"
#include "utility/button/CButtonOnOff.h"
#include "utility/button/CButtonPullDown.h"

namespace musicSelect::test {
namespace {

using Pass = CDisplayAdmin::Pass;
using Lines = std::vector<std::string>;

constexpr int kEscape = 0x01;
constexpr int kS = 0x1F;
constexpr int kDown = 0xD0;
constexpr int kUp = 0xC8;

// Fifteen charts, five columns of the grid: the list scrolls. The first folder holds three charts.
const bool g_registered = (registerScreenSession({{0, "Nova", 7},
                                                  {0, "Nova", 9},
                                                  {0, "Nova", 12},
                                                  {1, "Amber", 3},
                                                  {2, "cobalt", 5},
                                                  {3, "Delta", 1},
                                                  {4, "Ember", 10},
                                                  {5, "Fjord", 2},
                                                  {6, "Gale", 8},
                                                  {7, "Haze", 4},
                                                  {8, "Iris", 6},
                                                  {9, "Jade", 11},
                                                  {10, "Kite", 2},
                                                  {11, "Loom", 9},
                                                  {12, "Mint", 5}}),
                            true);

// Centres of the list's buttons and of a cell of the unscrolled grid.
constexpr int kDecideX = 612, kDecideY = 230;
constexpr int kCustomizeX = 84, kCustomizeY = 1147;
constexpr int kGoToMenuX = 689, kGoToMenuY = 31;
constexpr int kSortHeadX = 640, kSortHeadY = 313;
int cellX(int index) { return 20 + 200 * (index / 3) + 100; }
int cellY(int index) { return 420 + 200 * (index % 3) + 100; }
// The overlay's first switch ("AUTO1P") and its close area.
constexpr int kAutoSwitchX = 150, kAutoSwitchY = 280;
constexpr int kCloseAreaX = 644, kCloseAreaY = 195;

CDisplayAdmin& admin() { return CDisplayAdmin::getInstance(); }
CMusicScoreInfoDisplay& chartList() { return admin().musicScoreInfoDisplay(); }
std::int32_t sortMode() { return chartList().getSortMode(); }
std::int32_t chartAt(int index) {
  return CMusicScoreInfoObjManager::getInstance().dispObjList[static_cast<std::size_t>(index)]->fMusicalScoreId;
}
// The overlay's "AUTO1P" switch, while the overlay is shown.
bool autoSwitchOn() {
  std::vector<ButtonAction> actions;
  admin().getButtonActionList(actions);
  for (const ButtonAction& entry : actions) {
    if (entry.action == ButtonAction::kAuto) {
      return utility::button::CButtonManager::getInstance().getButton(entry.buttonId)->asOnOff()->getOnOff();
    }
  }
  throw std::logic_error("the overlay is not shown");
}
utility::button::CButtonPullDown& sortPullDown() {
  std::vector<ButtonAction> actions;
  chartList().getButtonActionList(actions);
  for (const ButtonAction& entry : actions) {
    if (entry.action == ButtonAction::kSort) {
      return *utility::button::CButtonManager::getInstance().getButton(entry.buttonId)->asPullDown();
    }
  }
  throw std::logic_error("no sort pull-down");
}
bool hasLineStartingWith(const Lines& lines, const std::string& start) {
  for (const std::string& line : lines) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

class DisplayAdminTest : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    releaseKeys();
    std::filesystem::remove("set.ini");
    g_runtimeSettings = SettingValues{};
    g_storedSettings = SettingValues{};
    // Past the switches' 100 ms and the last touch batch's 500 ms of a test before.
    KitTestAdvanceClock(1000);
    chartList().setSortMode(CMusicScoreInfoObjManager::kSortByFolder);
  }
  void TearDown() override { releaseKeys(); }

  // One pass with a key held throughout.
  Pass passHolding(ScreenVisit& visit, int key) {
    KitTestSetKey(key, true);
    const Pass pass = visit.pass();
    KitTestSetKey(key, false);
    return pass;
  }
  // Opens the overlay with S from the list and shows its first frame.
  void openWithS(ScreenVisit& visit) {
    ASSERT_EQ(passHolding(visit, kS), Pass::kStay);
    ASSERT_EQ(admin().getDispMode(), CDisplayAdmin::kShowOverlay);
    ASSERT_EQ(visit.pass(), Pass::kStay);
  }
};

TEST_F(DisplayAdminTest, ATappedCellIsSelectedAndTheDecideButtonHandsItToPlayAfterOneMoreFrame) {
  ScreenVisit visit;
  ASSERT_EQ(visit.pass(), Pass::kStay);
  click(cellX(4), cellY(4));
  EXPECT_EQ(chartList().getSelectedMusicalScoreId(), chartAt(4));
  EXPECT_EQ(recordingSound().fCalls.back(), "playSound 12");  // the tap effect

  click(kDecideX, kDecideY);
  Lines frame;
  Pass pass = Pass::kStay;
  frame = drawTraceOf([&] { pass = visit.pass(); });
  EXPECT_EQ(pass, Pass::kLeave);
  EXPECT_EQ(frame.back(), "PresentScreen");  // the frame after the tap is still drawn
  EXPECT_EQ(visit.fNextMode, CDisplayAdmin::kNextPlay);
  EXPECT_EQ(visit.fChartId, chartAt(4));
}

TEST_F(DisplayAdminTest, AFlagSetDuringAPassEndsTheVisitAfterTheFollowingPass) {
  const struct {
    const char* how;
    int key;  // held through the first pass, or 0
    int clickX, clickY;
    int nextMode;
  } cases[] = {
      {"Esc in the list", kEscape, 0, 0, CDisplayAdmin::kNextTitle},
      {"the go-to-menu button", 0, kGoToMenuX, kGoToMenuY, CDisplayAdmin::kNextTitle},
      {"the decide button", 0, kDecideX, kDecideY, CDisplayAdmin::kNextPlay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ScreenVisit visit;
    ASSERT_EQ(visit.pass(), Pass::kStay);  // Esc seen up
    click(cellX(7), cellY(7));
    const int selected = chartList().getSelectedMusicalScoreId();
    if (c.key != 0) {
      EXPECT_EQ(passHolding(visit, c.key), Pass::kStay);
    } else {
      // A tap that lands while a pass runs: that pass began with the flag clear.
      KitTestSetDrawObserver([&](const std::string& line) {
        if (line == "PresentScreen") click(c.clickX, c.clickY);
      });
      EXPECT_EQ(visit.pass(), Pass::kStay);
      KitTestSync();
      KitTestSetDrawObserver(nullptr);
    }
    EXPECT_EQ(visit.fNextMode, ScreenVisit::kUnwritten);
    EXPECT_EQ(visit.pass(), Pass::kLeave);
    EXPECT_EQ(visit.fNextMode, c.nextMode);
    EXPECT_EQ(visit.fChartId, selected);
  }
}

TEST_F(DisplayAdminTest, TheArrowKeysStepTheSortOrderInBothDisplaysWaiting200msAfterEachStep) {
  ScreenVisit visit;
  const int pullDownChoice = sortPullDown().getSelectedIndex();
  const struct {
    const char* step;
    int key;
    std::int32_t mode;
  } steps[] = {{"Down", kDown, 1}, {"Down", kDown, 2}, {"Up", kUp, 1}, {"Up", kUp, 0}, {"Up from 0", kUp, 4},
               {"Down from 4", kDown, 0}};
  for (const bool overlay : {false, true}) {
    SCOPED_TRACE(overlay ? "overlay" : "list");
    if (overlay) openWithS(visit);
    for (const auto& step : steps) {
      SCOPED_TRACE(step.step);
      const int before = GetNowMilliseconds();
      EXPECT_EQ(passHolding(visit, step.key), Pass::kStay);
      EXPECT_EQ(sortMode(), step.mode);
      EXPECT_GE(GetNowMilliseconds() - before, 200);
    }
  }
  // Five Downs in a row come back to where they began.
  for (int step = 0; step < 5; ++step) passHolding(visit, kDown);
  EXPECT_EQ(sortMode(), 0);
  // The sort pull-down keeps showing its own choice.
  visit.leave();
  EXPECT_EQ(sortPullDown().getSelectedIndex(), pullDownChoice);
}

TEST_F(DisplayAdminTest, SOpensTheOverlayOverABlurredStillOfTheListsLastFrame) {
  ScreenVisit visit;
  KitTestSetKey(kS, true);
  const Lines opening = drawTraceOf([&] { visit.pass(); });
  ASSERT_GE(opening.size(), 3u);
  // The list's frame, presented, then copied and blurred.
  EXPECT_EQ(opening[opening.size() - 3], "PresentScreen");
  EXPECT_EQ(opening[opening.size() - 2].rfind("CopyDrawTargetToImage 0 0 720 1280 ", 0), 0u);
  const std::string still = opening[opening.size() - 2].substr(std::string("CopyDrawTargetToImage 0 0 720 1280 ").size());
  EXPECT_EQ(opening.back(), "FilterImage " + still);
  EXPECT_EQ(admin().getDispMode(), CDisplayAdmin::kShowOverlay);

  // S still held: the overlay shows and nothing is captured again.
  const Lines shown = drawTraceOf([&] { visit.pass(); });
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "ClearDrawTarget");
  EXPECT_EQ(shown[1], "DrawImage 0 0 " + still + " 0");
  EXPECT_EQ(shown[2].rfind("DrawImage 35 155 ", 0), 0u);
  EXPECT_FALSE(hasLineStartingWith(shown, "CopyDrawTargetToImage"));
  EXPECT_TRUE(KitTestSavePng(kBackScreen, VK_OVERLAY_SCREENSHOT));
}

TEST_F(DisplayAdminTest, ItsButtonOpensTheOverlayOnTheMainThreadBetweenTwoFramesOfTheList) {
  const struct {
    const char* when;
    int listFramesBefore;
    int passesToOpen;  // the still is only ever a frame of the list
  } cases[] = {{"after a frame of the list", 1, 1}, {"before the visit's first frame", 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    ScreenVisit visit;
    for (int frame = 0; frame < c.listFramesBefore; ++frame) visit.pass();
    const Lines duringClick = drawTraceOf([] { click(kCustomizeX, kCustomizeY); });
    EXPECT_FALSE(hasLineStartingWith(duringClick, "CopyDrawTargetToImage"));
    EXPECT_EQ(admin().getDispMode(), CDisplayAdmin::kShowList);
    for (int pass = 1; pass < c.passesToOpen; ++pass) {
      const Lines list = drawTraceOf([&] { visit.pass(); });
      EXPECT_FALSE(hasLineStartingWith(list, "CopyDrawTargetToImage"));
    }
    const Lines opening = drawTraceOf([&] { visit.pass(); });
    ASSERT_GE(opening.size(), 4u);
    EXPECT_EQ(opening[0].rfind("CopyDrawTargetToImage 0 0 720 1280 ", 0), 0u);
    EXPECT_EQ(opening[1].rfind("FilterImage ", 0), 0u);
    EXPECT_EQ(opening[2], "ClearDrawTarget");
    EXPECT_EQ(opening[3].rfind("DrawImage 0 0 ", 0), 0u);
    EXPECT_EQ(admin().getDispMode(), CDisplayAdmin::kShowOverlay);
  }
}

TEST_F(DisplayAdminTest, EscAndTheCloseAreaCloseTheOverlayOnlyAndEveryTakenButtonIsSaved) {
  const struct {
    const char* how;
    bool switchFirst;  // AUTO1P tapped before the overlay is closed
    bool byCloseArea;
    bool saved;
  } cases[] = {
      {"Esc without a change", false, false, false},
      {"Esc after a switch", true, false, true},
      {"the close area without a change", false, true, true},
      {"the close area after a switch", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove("set.ini");
    g_runtimeSettings.AUTO = false;
    ScreenVisit visit;
    openWithS(visit);
    // The switch keeps its state from test to test; the runtime setting starts off here.
    const bool autoAfter = c.switchFirst && !autoSwitchOn();
    if (c.switchFirst) {
      KitTestAdvanceClock(200);
      click(kAutoSwitchX, kAutoSwitchY);
    }
    if (c.byCloseArea) {
      click(kCloseAreaX, kCloseAreaY);
      EXPECT_EQ(admin().getDispMode(), CDisplayAdmin::kShowList);
      EXPECT_FALSE(std::filesystem::exists("set.ini"));  // written on the main thread
      EXPECT_EQ(visit.pass(), Pass::kStay);
    } else {
      EXPECT_EQ(passHolding(visit, kEscape), Pass::kStay);
      EXPECT_EQ(admin().getDispMode(), CDisplayAdmin::kShowList);
    }
    // The list shows again, the screen stays.
    const Lines list = drawTraceOf([&] { EXPECT_EQ(visit.pass(), Pass::kStay); });
    EXPECT_FALSE(hasLineStartingWith(list, "DrawImage 35 155 "));
    EXPECT_EQ(g_runtimeSettings.AUTO, autoAfter);
    EXPECT_EQ(std::filesystem::exists("set.ini"), c.saved);
    if (c.saved) {
      EXPECT_EQ(ScopedWorkingFolder::read("set.ini").rfind(autoAfter ? "AUTO 1\r\n" : "AUTO 0\r\n", 0), 0u);
    }
  }
}

TEST_F(DisplayAdminTest, AHeldEscLeavesExactlyOneScreen) {
  {
    SCOPED_TRACE("entered with Esc held, as from the screen before");
    KitTestSetKey(kEscape, true);
    ScreenVisit visit;
    EXPECT_EQ(visit.passesUntilLeft(20), 0);
    KitTestSetKey(kEscape, false);
    EXPECT_EQ(visit.pass(), Pass::kStay);
    KitTestSetKey(kEscape, true);
    EXPECT_EQ(visit.passesUntilLeft(20), 2);
    EXPECT_EQ(visit.fNextMode, CDisplayAdmin::kNextTitle);
  }
  {
    SCOPED_TRACE("entered again, Esc still held from leaving");
    ScreenVisit visit;
    EXPECT_EQ(visit.passesUntilLeft(20), 0);
  }
  {
    SCOPED_TRACE("Esc held in the overlay closes only the overlay");
    KitTestSetKey(kEscape, false);
    ScreenVisit visit;
    openWithS(visit);
    KitTestSetKey(kEscape, true);
    EXPECT_EQ(visit.passesUntilLeft(20), 0);
    EXPECT_EQ(admin().getDispMode(), CDisplayAdmin::kShowList);
    EXPECT_EQ(visit.fNextMode, ScreenVisit::kUnwritten);
  }
}

TEST_F(DisplayAdminTest, WhileTheSortListIsOpenEveryInputGoesToItAlone) {
  ScreenVisit visit;
  visit.pass();
  passHolding(visit, kDown);
  passHolding(visit, kDown);
  ASSERT_EQ(sortMode(), 2);
  const int choice = sortPullDown().getSelectedIndex();
  ASSERT_NE(choice, 2);
  const int scroll = chartList().calcScrollPos(GetNowMilliseconds());

  // Opened, then closed by a down on the grid outside its rows: the down starts no drag, and the list's own
  // choice is sorted again.
  click(kSortHeadX, kSortHeadY);
  EXPECT_TRUE(sortPullDown().isOpen());
  visit.pass();
  mouseStroke({{cellX(10), cellY(10), 1}, {cellX(10) - 150, cellY(10), 2}}, 20);
  EXPECT_FALSE(sortPullDown().isOpen());
  EXPECT_EQ(sortMode(), choice);
  EXPECT_EQ(chartList().calcScrollPos(GetNowMilliseconds()), scroll);
  mouseStroke({{cellX(10) - 150, cellY(10), 3}}, 0);

  // Its fourth row: titles ascending, upper case before lower case.
  click(kSortHeadX, kSortHeadY);
  click(kSortHeadX, 331 + 3 * 32 + 16);
  EXPECT_EQ(sortMode(), 3);
  EXPECT_EQ(chartAt(0), 3);   // "Amber"
  EXPECT_EQ(chartAt(14), 4);  // "cobalt"
  EXPECT_EQ(visit.pass(), Pass::kStay);
}

// The list is closed by the next down anywhere, on a row (which it sorts by) or outside them (which sorts by its
// choice again). Neither that down nor the moves and the release of the same touch reach the grid, although the
// rows lie over it: the selected chart and the scroll position stay. The next touch is a gesture again.
TEST_F(DisplayAdminTest, TheTouchThatClosesTheSortListReachesNoCellEvenOnItsRelease) {
  constexpr int kTitleDescendingRowY = 331 + 4 * 32 + 16;  // "曲名(降順)", over the grid's first row
  const struct {
    const char* how;
    bool mouse;
    std::vector<MouseSample> closing;
    std::int32_t sortMode;  // -1: the list's choice, sorted again
  } cases[] = {
      {"a click on a row", true, {{kSortHeadX, kTitleDescendingRowY, 1}, {kSortHeadX, kTitleDescendingRowY, 3}}, 4},
      {"a tap on a row", false, {{kSortHeadX, kTitleDescendingRowY, 1}, {kSortHeadX, kTitleDescendingRowY, 3}}, 4},
      {"a slow click on a cell", true, {{cellX(7), cellY(7), 1}, {cellX(7), cellY(7), 3}}, -1},
      {"a drag over the cells", false,
       {{cellX(7), cellY(7), 1}, {cellX(7) - 150, cellY(7), 2}, {cellX(7) - 150, cellY(7), 3}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    KitTestAdvanceClock(1000);  // the mouse is heard again after a touch
    const auto stroke = [&c](const std::vector<MouseSample>& samples, int stepMs) {
      if (c.mouse) {
        mouseStroke(samples, stepMs);
      } else {
        touchStroke(samples, stepMs);
      }
    };
    ScreenVisit visit;
    visit.pass();
    chartList().setSortMode(CMusicScoreInfoObjManager::kSortByFolder);
    stroke({{cellX(4), cellY(4), 1}, {cellX(4), cellY(4), 3}}, 0);
    const std::int32_t selected = chartList().getSelectedMusicalScoreId();
    ASSERT_EQ(selected, chartAt(4));
    const int scroll = chartList().calcScrollPos(GetNowMilliseconds());
    const int choice = sortPullDown().getSelectedIndex();

    stroke({{kSortHeadX, kSortHeadY, 1}, {kSortHeadX, kSortHeadY, 3}}, 0);
    ASSERT_TRUE(sortPullDown().isOpen());
    visit.pass();
    stroke(c.closing, c.mouse ? 150 : 20);
    EXPECT_FALSE(sortPullDown().isOpen());
    EXPECT_EQ(sortMode(), c.sortMode == -1 ? choice : c.sortMode);
    EXPECT_EQ(chartList().getSelectedMusicalScoreId(), selected);
    visit.pass();
    EXPECT_EQ(chartList().calcScrollPos(GetNowMilliseconds()), scroll);

    stroke({{cellX(5), cellY(5), 1}, {cellX(5), cellY(5), 3}}, 0);
    EXPECT_EQ(chartList().getSelectedMusicalScoreId(), chartAt(5));
  }
}

TEST_F(DisplayAdminTest, AMouseFlickMovesTheListAtAQuarterOfTheSpeedOfATouchFlick) {
  // A 20-pixel stroke to the left in 20 ms, released at once: 1000 pixels per second.
  const std::vector<MouseSample> stroke = {{600, 700, 1}, {590, 700, 2}, {580, 700, 3}};
  const struct {
    const char* input;
    bool mouse;
    int scroll;  // where the flick leaves the list
  } cases[] = {
      // -250 px/s from -10: it runs 375 ms and travels 46 pixels.
      {"mouse", true, -10 - 46},
      // -1000 px/s runs 1500 ms and would travel 750 pixels: it stops at the lower bound.
      {"touch", false, -520},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ScreenVisit visit;
    chartList().notifyTouchStart(100, 500);  // back to the left end
    chartList().notifyTouchMove(700, 500);
    chartList().notifyTouchEnd();
    visit.pass();
    if (c.mouse) {
      mouseStroke(stroke, 10);
    } else {
      touchStroke(stroke, 10);
    }
    for (int frame = 0; frame < 120; ++frame) visit.pass();  // two seconds
    EXPECT_EQ(chartList().calcScrollPos(GetNowMilliseconds()), c.scroll);
    KitTestAdvanceClock(1000);
  }
}

}  // namespace
}  // namespace musicSelect::test
