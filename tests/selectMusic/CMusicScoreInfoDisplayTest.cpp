/*
 * Drives the select-music chart grid through its touch, tap, flick and sort calls. It checks what
 * gets selected, how far the list scrolls and what each frame draws, reading the draw trace and
 * the kit's test clock. Each test builds a ChartList through make; the list owns the chart library
 * and the display built on it. The fixture points the shared select-music sound at a
 * RecordingSound so played effects can be counted, and unhooks it afterwards. The grid starts at
 * 20, 420 with 200-pixel cells, three to a column, and the list scrolls sideways.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChartListTestKit.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "selectMusic/CMusicScoreInfoDisplay.h"
#include "selectMusic/CMusicScoreInfoObjManager.h"
#include "selectMusic/CSelectMusicSound.h"
#include "support/DrawTrace.h"
#include "userInterface/CDrawMark.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"
#include "utility/button/CButtonPullDown.h"

namespace musicSelect::test {
namespace {

using fileManagement::musicalScore::CPlayDataRecord;
using Lines = std::vector<std::string>;

// The effect id put into the shared sound; each tap that sounds appends it once to fPlayed.
constexpr int kEffectId = 7;

// Records the effects played; everything else does nothing.
class RecordingSound : public soundManagement::ISoundInterface {
 public:
  bool isAvailable() override { return true; }
  // Nothing is really loaded: every load and every id request answers kNoSoundId.
  int loadSound(const std::string&) override { return kNoSoundId; }
  bool deleteSound(int) override { return true; }
  int createNoSoundId(std::uint32_t) override { return kNoSoundId; }
  bool playSound(int soundId) override {
    fPlayed.push_back(soundId);
    return true;
  }
  bool saveOutput(const std::string&) override { return true; }
  bool prepareMusic(int, bool) override { return true; }
  bool stopMusic() override { return true; }
  bool startMusic() override { return true; }

  std::vector<int> fPlayed;
};

// n charts, each alone in its folder, titled T0, T1, ...
std::vector<ChartSpec> singleCharts(int n) {
  std::vector<ChartSpec> charts;
  for (int i = 0; i < n; ++i) {
    charts.push_back({i, "d\\s" + std::to_string(i), "T" + std::to_string(i), 1 + i % 11, i % 5});
  }
  return charts;
}

// The centre of the cell at a display index while the list is not scrolled.
int cellCentreX(int index) { return 20 + 200 * (index / 3) + 100; }
// Indexes run down each column of three: index 4 is column 1, row 1, so its centre is 320, 720.
int cellCentreY(int index) { return 420 + 200 * (index % 3) + 100; }

struct ChartList {
  explicit ChartList(const std::vector<ChartSpec>& charts) : library(charts) {}
  ChartLibrary library;
  // Members are built in declaration order, so the display receives the library's manager and
  // buttons already constructed.
  CMusicScoreInfoDisplay display{library.fManager, library.fButtons};
};

class CMusicScoreInfoDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    // The sound is shared across tests; this sends its effects to the fixture's recorder, with the
    // id the tests look for.
    CSelectMusicSound::getInstance().fSoundInterface = &fSound;
    CSelectMusicSound::getInstance().fEffectId = kEffectId;
    // Well past any tap effect of an earlier test.
    KitTestAdvanceClock(1000);
  }
  // fSound dies with the fixture, so the shared sound must not keep its address.
  void TearDown() override { CSelectMusicSound::getInstance().fSoundInterface = nullptr; }

  CMusicScoreInfoDisplay& make(const std::vector<ChartSpec>& charts) {
    // A new list replaces and destroys the one from an earlier call, so a test may build several.
    // initialize returns 0 once every image loads.
    fList = std::make_unique<ChartList>(charts);
    EXPECT_EQ(fList->display.initialize(), 0);
    return fList->display;
  }
  CMusicScoreInfoDisplay& display() { return fList->display; }
  CMusicScoreInfoObjManager& manager() { return fList->library.fManager; }
  // The scroll position while no flick runs.
  int scroll() { return display().calcScrollPos(GetNowMilliseconds()); }
  // One whole gesture inside the grid moving the list by dx (|dx| at most 660).
  void dragBy(int dx) {
    // Starts near the side the drag moves away from: 690 - 660 and 30 + 660 both stay inside the
    // grid's x range of 20 to 699.
    const int from = dx < 0 ? 690 : 30;
    display().notifyTouchStart(from, 700);
    display().notifyTouchMove(from + dx, 700);
    display().notifyTouchEnd();
  }
  void tap(int x, int y) {
    // Spaces taps 100 ms apart, past the 30 ms within which a second tap makes no sound.
    KitTestAdvanceClock(100);
    display().notifyTouchStart(x, y);
    display().notifyDecide(x, y);
    display().notifyTouchEnd();
  }
  // The x of every cell frame a frame draws.
  std::vector<int> cellColumnsDrawn(int now) {
    std::vector<int> xs;
    // Matches the frame image drawn with a last value of 1, and only in the top row at y 420, so
    // each column gives one x.
    const std::string frame = " " + std::to_string(CMusicScoreObj::cellGraphics().frame) + " 1";
    for (const std::string& line : drawTraceOf([&] { display().drawFrame(now); })) {
      int x = 0, y = 0;
      if (std::sscanf(line.c_str(), "DrawImage %d %d", &x, &y) == 2 && line.ends_with(frame) && y == 420) {
        xs.push_back(x);
      }
    }
    return xs;
  }

  RecordingSound fSound;
  std::unique_ptr<ChartList> fList;
};

TEST_F(CMusicScoreInfoDisplayTest, RegistersItsFourButtonsInOrderAndThePullDownShowsTheSortMode) {
  fList = std::make_unique<ChartList>(singleCharts(3));
  // Set before initialize; the pull-down below shows it as its selected index.
  manager().sortmode = 3;  // kept from an earlier visit
  ASSERT_EQ(display().initialize(), 0);
  // getButtonActionList appends to the list it is given, leaving the {99, 99} entry first.
  std::vector<ButtonAction> actions{{99, 99}};
  ASSERT_TRUE(display().getButtonActionList(actions));
  std::vector<std::pair<std::int32_t, std::int32_t>> appended;
  for (const ButtonAction& action : actions) appended.emplace_back(action.buttonId, action.action);
  EXPECT_EQ(appended, (std::vector<std::pair<std::int32_t, std::int32_t>>{{99, 99}, {0, 2}, {1, 4}, {2, 1}, {3, 8}}));

  auto& buttons = fList->library.fButtons;
  const struct { int id, x, y; } corners[] = {{0, 525, 185}, {1, 29, 1092}, {2, 662, 4}};
  // Each button's top-left corner accepts a touch, and the pixel just left of it does not.
  for (const auto& c : corners) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(buttons.judgeTouch(c.id, 1, c.x, c.y), utility::button::kManagerAccepted);
    EXPECT_EQ(buttons.judgeTouch(c.id, 1, c.x - 1, c.y), utility::button::kManagerMissed);
  }
  utility::button::CButtonPullDown* sort = buttons.getButton(3)->asPullDown();
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(sort->getSelectedIndex(), 3);
  // The first order is still the registration order, whatever the mode says.
  EXPECT_EQ(idsOf(manager().dispObjList), (std::vector<std::int32_t>{0, 1, 2}));
}

TEST_F(CMusicScoreInfoDisplayTest, AMissingImageStopsStartUpWithOne) {
  for (const char* image :
       {"vostel/SelectMusicTop.png", "vostel/SelectMusicBottom.png", "vostel/SelectMusicBack.png",
        "vostel/touchEffect.png", "vostel/SelectMusicBottomInfo.png", "vostel/SelectMusicMaskBack.png",
        "vostel/selectTopLevelKind.png", "vostel/LevelNum.png", "vostel/musicDecide.png",
        "vostel/button/selectMusicCustomize.png", "vostel/button/goToMenu.png", "vostel/button/sortButton.png",
        "vostel/button/sortViewButton.png", "vostel/clearStatus.png"}) {
    SCOPED_TRACE(image);
    // Hides one image by renaming it. It is put back in the same pass, so each case misses only
    // its own image.
    std::filesystem::rename(image, "hidden.png");
    ChartList list(singleCharts(2));
    EXPECT_EQ(list.display.initialize(), 1);
    std::filesystem::rename("hidden.png", image);
  }
}

TEST_F(CMusicScoreInfoDisplayTest, TheLowerScrollBoundLetsTheColumnAfterTheLastFullOneEndAt700) {
  const struct {
    int charts, bound;
  } cases[] = {{0, 0},     {1, 0},     {8, 0},     {9, -120},  {10, -120}, {11, -120},
               {12, -320}, {14, -320}, {15, -520}, {16, -520}, {30, -1520}};
  // The lower bound lets the column after the last full one end at x 700. 9 charts fill 3 columns
  // and the fourth would end at 20 + 4 x 200 = 820, so -120. 30 charts fill 10 and the eleventh
  // would end at 2220, so -1520. 8 charts fill only 2, and the third already ends at 620, so 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charts);
    make(singleCharts(c.charts));
    EXPECT_EQ(display().getMinScrollPos(), c.bound);
    // Three drags of -660 overshoot every bound here, so the scroll rests on the clamp. Dragging
    // back 660 lands at bound + 660, but never above 0.
    for (int drag = 0; drag < 3; ++drag) dragBy(-660);
    EXPECT_EQ(scroll(), c.bound);
    dragBy(660);
    EXPECT_EQ(scroll(), std::min(0, c.bound + 660));
  }
}

// A flick of `speed` started at `from` (reached by dragging), then frames at the given times after it.
struct FlickCase {
  const char* name;
  int charts;
  int from;
  int speed;
  std::vector<std::pair<int, int>> positions;  // {ms after the flick, position that frame shows}
};

TEST_F(CMusicScoreInfoDisplayTest, AFlickSlowsDownByTwoThirdsOfAPixelPerSecondEachMillisecond) {
  // Position = start + v t - (2/3 px/s per ms) t^2 / 2 until v reaches 0. From -1000 at 1000 px/s,
  // 300 ms gives 300 - 30 = 270, so -730, and the flick stops at 1500 ms after 750 px, at -250.
  // Leftward at 900 px/s it stops at 1350 ms after 607.5 px, at -807. The fraction is dropped
  // toward zero: 96.7 px at 100 ms shows as -96.
  const FlickCase cases[] = {
      {"rightward",
       30,
       -1000,
       1000,
       {{0, -1000}, {300, -730}, {1000, -333}, {1500, -250}, {1501, -250}, {1502, -250}, {5000, -250}}},
      {"a stop keeps the last frame's position", 30, -1000, 1000, {{1000, -333}, {2000, -333}, {3000, -333}}},
      {"leftward", 30, -200, -900, {{0, -200}, {600, -620}, {1351, -807}, {1352, -807}}},
      {"into the upper bound", 30, -100, 3000, {{100, 0}, {4000, 0}, {4501, 0}, {4502, 0}}},
      {"into the lower bound", 30, -1400, -3000, {{100, -1520}, {4000, -1520}, {4502, -1520}}},
      {"n = 9", 9, 0, -1000, {{100, -96}, {1000, -120}, {1600, -120}}},
      {"n = 12", 12, 0, -1000, {{1000, -320}, {1600, -320}}},
      {"n = 6 does not scroll", 6, 0, -1000, {{100, 0}, {1000, 0}}},
      // t x (s0 + s) passes 2^31 after about a millisecond: in 32 bits the list would jump to the other end.
      {"very fast rightward", 30, -1000, 2000000, {{1, 0}, {2000, 0}, {100000, 0}, {2000000, 0}}},
      {"very fast leftward", 30, -100, -2000000, {{1, -1520}, {2000, -1520}, {100000, -1520}}},
  };
  for (const FlickCase& c : cases) {
    SCOPED_TRACE(c.name);
    make(singleCharts(c.charts));
    // Reaches the start position in drags of at most 500, within dragBy's limit of 660: -1400 is
    // -500, -500, -400.
    for (int left = c.from; left < 0; left += 500) dragBy(std::max(left, -500));
    ASSERT_EQ(scroll(), c.from);
    const int start = GetNowMilliseconds();
    display().notifyTouchStart(360, 700);
    // The flick moves the list only because the touch start inside the grid opened the gesture.
    display().notifyFlick(360, 700, c.speed);
    display().notifyTouchEnd();
    for (const auto& [elapsed, position] : c.positions) {
      SCOPED_TRACE(elapsed);
      EXPECT_EQ(display().calcScrollPos(start + elapsed), position);
      // Drawing each checked frame matters: once the flick runs out, the list stays where the last
      // frame drew it. So frames at 1000 and then 2000 ms keep -333, not the -250 the flick would
      // reach at 1500.
      display().drawFrame(start + elapsed);
    }
  }
}

TEST_F(CMusicScoreInfoDisplayTest, ATouchStartStopsARunningFlickWhereTheLastFrameLeftIt) {
  make(singleCharts(30));
  dragBy(-500);
  const int start = GetNowMilliseconds();
  display().notifyTouchStart(360, 700);
  display().notifyFlick(360, 700, 1000);
  display().notifyTouchEnd();
  display().drawFrame(start + 300);  // -230
  display().notifyTouchStart(360, 700);
  // Left running, the flick would be at -500 + 600 - 120 = -20 by now; the touch froze it at -230.
  EXPECT_EQ(display().calcScrollPos(start + 600), -230);
  display().notifyTouchMove(300, 700);
  EXPECT_EQ(scroll(), -290);
}

TEST_F(CMusicScoreInfoDisplayTest, OnlyAGestureThatStartedInsideTheGridDragsOrFlicksIt) {
  make(singleCharts(30));
  const struct {
    int x, y;
    bool inside;
  } starts[] = {{19, 700, false}, {20, 700, true},   {699, 700, true},   {700, 700, false}, {360, 419, false},
                {360, 420, true}, {360, 1019, true}, {360, 1020, false}, {600, 310, false}};  // on the sort pull-down
  for (const auto& s : starts) {
    SCOPED_TRACE(::testing::Message() << s.x << "," << s.y);
    const int before = scroll();
    display().notifyTouchStart(s.x, s.y);
    display().notifyTouchMove(300, 700);
    display().notifyTouchMove(250, 700);
    // A start inside the grid (x 20 to 699, y 420 to 1019, edges included) drags the list by 250 -
    // x, the distance from the touch start to the last move, held within -1520 to 0.
    EXPECT_EQ(scroll(), s.inside ? std::clamp(before + 250 - s.x, -1520, 0) : before);
    display().notifyFlick(250, 700, -2000);
    const int now = GetNowMilliseconds();
    // A flick counts only from inside: then its position 100 ms on differs from the position now.
    EXPECT_EQ(display().calcScrollPos(now + 100) != display().calcScrollPos(now), s.inside);
    display().notifyTouchEnd();
    // Touching again stops the flick, so the next start measures from a still list.
    display().notifyTouchStart(400, 700);  // stops the flick
    display().notifyTouchEnd();
  }
}

TEST_F(CMusicScoreInfoDisplayTest, MovesOutsideTheGridOrAfterTheGestureEndedChangeNothing) {
  make(singleCharts(30));
  display().notifyTouchStart(600, 700);
  display().notifyTouchMove(400, 700);
  EXPECT_EQ(scroll(), -200);
  display().notifyTouchMove(300, 1100);  // below the grid
  EXPECT_EQ(scroll(), -200);
  display().notifyTouchMove(300, 700);
  // The move is measured from the touch start at 600, not from the previous move, so 300 gives
  // -300 even after the ignored move.
  EXPECT_EQ(scroll(), -300);
  display().notifyTouchEnd();
  // A second finger's moves after the first one was lifted: the list never saw that finger start.
  display().notifyTouchMove(100, 700);
  display().notifyFlick(100, 700, 3000);
  EXPECT_EQ(display().calcScrollPos(GetNowMilliseconds() + 500), -300);
}

TEST_F(CMusicScoreInfoDisplayTest, APositionMapsToTheCellUnderItEdgesIncluded) {
  const struct {
    int charts, drag, x, y, index;  // index -1: no cell
  } cases[] = {
      {7, 0, 20, 420, 0},       {7, 0, 219, 619, 0},   {7, 0, 220, 420, 3},    {7, 0, 20, 620, 1},
      {7, 0, 20, 1019, 2},      {7, 0, 420, 420, 6},   {7, 0, 19, 420, -1},    {7, 0, 20, 419, -1},
      {7, 0, 20, 1020, -1},     {7, 0, 700, 420, -1},  {7, 0, 420, 620, -1},   {7, 0, 699, 420, -1},
      {9, -120, 20, 420, 0},    {9, -120, 99, 420, 0}, {9, -120, 100, 420, 3}, {9, -120, 499, 1019, 8},
      {9, -120, 500, 1019, -1},
  };
  // A cell is column (x - 20 - scroll) / 200 and row (y - 420) / 200, with index column x 3 + row,
  // and counts only below the chart count. With 7 charts, 420, 620 would be index 7, so no cell.
  // Scrolled to -120, x 100 maps to 200, column 1, index 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.charts << " charts at " << c.drag << ": " << c.x << "," << c.y);
    make(singleCharts(c.charts));
    if (c.drag != 0) dragBy(c.drag);
    ASSERT_EQ(scroll(), c.drag);
    int index = -1;
    EXPECT_EQ(display().getDispIndex(index, c.x, c.y), c.index >= 0);
    EXPECT_EQ(index, c.index);
    fSound.fPlayed.clear();
    tap(c.x, c.y);
    // A miss leaves chart 0 selected, and only a hit plays the effect.
    EXPECT_EQ(display().getSelectedMusicalScoreId(), std::max(c.index, 0));
    EXPECT_EQ(fSound.fPlayed, c.index >= 0 ? std::vector<int>{kEffectId} : std::vector<int>{});
  }
}

TEST_F(CMusicScoreInfoDisplayTest, TappingTheHighlightedCellStepsThroughItsFolder) {
  // Charts 0 to 2 share a folder; 3 and 4 are alone.
  make({{0, "d\\a", "T0"}, {0, "d\\a", "T1"}, {0, "d\\a", "T2"}, {1, "d\\b", "T3"}, {2, "d\\c", "T4"}});
  const struct {
    int cell;
    std::int32_t selected;
  } taps[] = {
      {0, 1}, {0, 2}, {0, 0},  // chart 0 starts highlighted: its folder in registration order, wrapping
      {0, 1}, {1, 1},          // another cell of that folder selects its own chart
      {1, 2}, {3, 3}, {3, 3},  // a chart alone is its own next
      {5, 3},                  // beyond the last cell: nothing
  };
  for (const auto& t : taps) {
    SCOPED_TRACE(t.cell);
    tap(cellCentreX(t.cell), cellCentreY(t.cell));
    EXPECT_EQ(display().getSelectedMusicalScoreId(), t.selected);
  }
}

TEST_F(CMusicScoreInfoDisplayTest, TheHighlightedCellShowsTheSelectedChartAndFollowsItsChartThroughASort) {
  make({{0, "d\\a", "T0", 9}, {0, "d\\a", "T1", 3}, {0, "d\\a", "T2", 5}, {1, "d\\b", "T3", 1}, {2, "d\\c", "T4", 7}});
  tap(cellCentreX(0), cellCentreY(0));  // highlight stays on cell 0, chart 1 selected
  const auto titlesAndHighlight = [&] {
    std::vector<std::string> seen;
    const std::string highlight = " " + std::to_string(CMusicScoreObj::cellGraphics().highlight) + " 1";
    // Collects the titles and the highlight's position in draw order; the highlight comes just
    // before its cell's title.
    for (const std::string& line : drawTraceOf([&] { display().drawScoreInfoObj(GetNowMilliseconds()); })) {
      int x = 0, y = 0;
      char title[8] = {};
      if (std::sscanf(line.c_str(), "DrawString %d %d %7s", &x, &y, title) == 3 && title[0] == 'T') {
        seen.push_back(title);
      } else if (std::sscanf(line.c_str(), "DrawImage %d %d", &x, &y) == 2 && line.ends_with(highlight)) {
        seen.push_back("highlight " + std::to_string(x) + "," + std::to_string(y));
      }
    }
    return seen;
  };
  // Cell 0 holds chart 0 but shows the selected chart, so T1 appears twice.
  EXPECT_EQ(titlesAndHighlight(), (std::vector<std::string>{"highlight 20,420", "T1", "T1", "T2", "T3", "T4"}));

  ASSERT_TRUE(display().setSortMode(CMusicScoreInfoObjManager::kSortByLevelAscending));  // 3, 1, 2, 4, 0
  // Sorting levels 9, 3, 5, 1, 7 ascending moves chart 0 to index 4, column 1 row 1. The highlight
  // goes with it to 220, 620 and still shows T1.
  EXPECT_EQ(titlesAndHighlight(), (std::vector<std::string>{"T3", "T1", "T2", "T4", "highlight 220,620", "T1"}));
  EXPECT_EQ(display().getSelectedMusicalScoreId(), 1);
}

TEST_F(CMusicScoreInfoDisplayTest, TapsWithin30MillisecondsSelectButSoundOnce) {
  make(singleCharts(6));
  display().notifyDecide(cellCentreX(1), cellCentreY(1));
  KitTestAdvanceClock(29);
  display().notifyDecide(cellCentreX(2), cellCentreY(2));
  // The second tap, 29 ms after the first, still selects.
  EXPECT_EQ(display().getSelectedMusicalScoreId(), 2);
  KitTestAdvanceClock(1);
  display().notifyDecide(cellCentreX(3), cellCentreY(3));
  // Only the first tap and the one 30 ms after it sound.
  EXPECT_EQ(fSound.fPlayed, (std::vector<int>{kEffectId, kEffectId}));
}

TEST_F(CMusicScoreInfoDisplayTest, TheSortModeStepsRoundInBothDirections) {
  make(singleCharts(4));
  std::vector<std::int32_t> modes;
  for (int press = 0; press < 5; ++press) {
    ASSERT_TRUE(display().stepSortMode(1));
    modes.push_back(display().getSortMode());
  }
  // Five modes, wrapping from 4 back to 0.
  EXPECT_EQ(modes, (std::vector<std::int32_t>{1, 2, 3, 4, 0}));
  // A step of 4 from mode 0 lands on 4, the same as one step back.
  ASSERT_TRUE(display().stepSortMode(4));
  EXPECT_EQ(display().getSortMode(), 4);
  // Mode 4 puts these four charts in reverse registration order.
  EXPECT_EQ(idsOf(manager().dispObjList), (std::vector<std::int32_t>{3, 2, 1, 0}));
}

TEST_F(CMusicScoreInfoDisplayTest, ThePanelShowsTheSelectedChartAndItsBestResultsOncePlayed) {
  using userInterface::g_glyphImages;
  make({{0, "d\\a", "Song", 7, 2, "Band"}});
  const auto& images = display().images();
  const auto& record = *manager().fMusicScoreObjList[0]->fFileInfo;
  // levelNum holds 11 images per kind, so kind 2 at level 7 is entry 29.
  const Lines chart = {
      stretchedLine(15, 35, 250, 270, record.fImageHandle, 0),
      textLine(285, 57, "150"),
      textLine(285, 95, "Song"),
      textLine(285, 132, "Band"),
      textLine(285, 169, "creator"),
      imageLine(285, 245, images.levelKind[2], 1),
      imageLine(427, 237, images.levelNum[2 * 11 + 7], 1),
  };
  EXPECT_EQ(drawTraceOf([&] { display().drawSelectedObjInfo(); }), chart);

  CPlayDataRecord& best = manager().fMusicScoreObjList[0]->fFileInfo->fPlayData;
  // Fills the chart's best record. The panel then adds four figures, each with its date at x 475,
  // and a rank mark.
  best = {5, 0, 120, 3, 987, 131100000000000000, 131100000010000000, 131100000020000000, 0, 131100000030000000};
  // The glyph table holds 14 images per row.
  const auto glyph = [](int row, int index) { return g_glyphImages[static_cast<std::size_t>(14 * row + index)]; };
  Lines played = chart;
  for (const std::string& line : {
           stretchedLine(287, 1117, 299, 1130, glyph(6, 5), 1),
           textLine(475, 1117, fileTimeToString(best.lastScoreDate)),
           stretchedLine(287, 1137, 299, 1150, glyph(3, 0), 1),
           textLine(475, 1137, fileTimeToString(best.lastMissDate)),
           // 98.7: digits 8 and 9 ending at 293, the point, a three-quarter 7 and the sign
           stretchedLine(281, 1157, 293, 1170, glyph(7, 8), 1),
           stretchedLine(269, 1157, 281, 1170, glyph(7, 9), 1),
           stretchedLine(293, 1157, 305, 1170, glyph(7, 10), 1),
           stretchedLine(297, 1161, 306, 1170, glyph(7, 7), 1),
           stretchedLine(306, 1157, 318, 1170, glyph(7, 13), 1),
           textLine(475, 1157, fileTimeToString(best.lastARDate)),
           stretchedLine(287, 1200, 299, 1213, glyph(0, 3), 1),
           textLine(475, 1200, fileTimeToString(best.lastPlayDate)),
           stretchedLine(277, 1236, 307, 1262, userInterface::g_rankMarkImages[0], 1),
       }) {
    played.push_back(line);
  }
  EXPECT_EQ(drawTraceOf([&] { display().drawSelectedObjInfo(); }), played);
}

TEST_F(CMusicScoreInfoDisplayTest, ALongPanelTextIsSqueezedInto175Pixels) {
  make({{0, "d\\a", "ずっとずっと続いていく、とても長い長い曲名のテスト", 7, 2}});
  // Text pixels of the title's rows right of x 460, on a cleared screen.
  const auto inkBeyond = [&](int right) {
    // Clears first, so any coloured pixel past the given x must come from the title. The mask
    // ignores alpha, and every second column is read.
    ClearDrawTarget();
    display().drawSelectedObjInfo();
    int ink = 0;
    for (int y = 95; y < 115; ++y) {
      for (int x = right; x < 720; x += 2) ink += (KitTestReadPixel(kBackScreen, x, y) & 0xFFFFFFu) != 0 ? 1 : 0;
    }
    return ink;
  };
  // The title reaches past 435 but leaves no colour from 462 on, so it is squeezed to end within
  // about 177 pixels of its start at 285.
  EXPECT_GT(inkBeyond(285 + 150), 0);
  EXPECT_EQ(inkBeyond(285 + 177), 0);
}

TEST_F(CMusicScoreInfoDisplayTest, AFrameDrawsOnlyTheColumnsInViewBetweenTheBackgroundAndTheButtons) {
  make(singleCharts(30));
  const int now = GetNowMilliseconds();
  // Unscrolled, the columns at 20 to 620 are in view; the one at 620 runs past the grid's right
  // edge at 700.
  EXPECT_EQ(cellColumnsDrawn(now), (std::vector<int>{20, 220, 420, 620}));
  dragBy(-500);
  dragBy(-500);
  // At -1000 the column at -180 is still drawn, its right side at 20, on the grid's edge.
  EXPECT_EQ(cellColumnsDrawn(now), (std::vector<int>{-180, 20, 220, 420, 620}));
  dragBy(-10);
  // Ten more pixels make that column end at 10, left of the grid, and it is no longer drawn.
  EXPECT_EQ(cellColumnsDrawn(now), (std::vector<int>{-190 + 200, 210, 410, 610}));
  dragBy(-600);
  // The last drag is clamped at -1520, so the ten columns end with the one at 300.
  EXPECT_EQ(cellColumnsDrawn(now), (std::vector<int>{-100, 100, 300}));

  const auto& images = display().images();
  const Lines lines = drawTraceOf([&] { display().drawFrame(now); });
  ASSERT_GE(lines.size(), 12u);
  // The frame begins with the cleared target, the back screen and the bottom info panel.
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), (Lines{"ClearDrawTarget", imageLine(0, 0, images.backScreen, 1),
                                                            imageLine(10, 1030, images.bottomInfo, 1)}));
  // The edges are drawn after the cells, with a last value of 0.
  const auto edge = std::find(lines.begin(), lines.end(), imageLine(0, 420, images.leftEdge, 0));
  ASSERT_NE(edge, lines.end());
  EXPECT_EQ(*(edge + 1), imageLine(700, 420, images.rightEdge, 0));
  // Then the four buttons, the pull-down with its selected item's caption.
  EXPECT_EQ(lines.end() - edge, 2 + 3 + 2);
  for (auto button = edge + 2; button != lines.end(); ++button) {
    EXPECT_TRUE(button->starts_with("DrawImage ") || button->starts_with("DrawString ")) << *button;
  }
}

TEST_F(CMusicScoreInfoDisplayTest, DrawPresentsTheFrameAtTheKitsClock) {
  make(singleCharts(3));
  KitTestSetClockAutoAdvance(true);  // PresentScreen waits for the next refresh
  const Lines lines = drawTraceOf([&] { EXPECT_TRUE(display().draw()); });
  // Turned off again so later tests keep control of the clock.
  KitTestSetClockAutoAdvance(false);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "ClearDrawTarget");
  EXPECT_EQ(lines.back(), "PresentScreen");
}

TEST_F(CMusicScoreInfoDisplayTest, WithoutChartsEveryFrameLogsThePanelsOutOfRangeId) {
  make({});
  EXPECT_TRUE(display().drawFrame(GetNowMilliseconds()));
  int index = -1;
  EXPECT_FALSE(display().getDispIndex(index, 100, 500));
  // With no charts a decide still returns true, but it finds no cell and plays nothing.
  EXPECT_TRUE(display().notifyDecide(100, 500));
  EXPECT_NE(debugLog().find("musicSelect::CMusicScoreInfoDisplay::drawSelectedObjInfo: objList Out of range id: 0\n"),
            std::string::npos);
  EXPECT_TRUE(fSound.fPlayed.empty());
}

TEST_F(CMusicScoreInfoDisplayTest, AFrameOfPlayedChartsLooksRight) {
  std::vector<ChartSpec> charts = singleCharts(14);
  for (int i = 0; i < 14; i += 2) {
    // Every second chart gets a best record whose dates step forward with i; the rest stay
    // unplayed.
    const std::uint64_t date = 133200000000000000 + 7000000000000ull * static_cast<std::uint64_t>(i);
    charts[static_cast<std::size_t>(i)].playData = {900000 + i, (i / 2) % 4, 300,  2,    600 + 30 * i,
                                                    date,       date,        date, date, date};
  }
  charts[3].title = "とても長い曲名のテストケースです、ずっと続く";
  make(charts);
  tap(cellCentreX(4), cellCentreY(4));
  dragBy(-90);
  display().drawFrame(GetNowMilliseconds());
  // Only the writing of the PNG is checked.
  EXPECT_TRUE(KitTestSavePng(kBackScreen, VK_SCREENSHOT_PATH));
}

}  // namespace
}  // namespace musicSelect::test
