// The music select screen in the real game from a fresh working folder on the private X server, driven by real key
// presses and mouse clicks (the mouse is the input transmitter's slot 0): a chart chosen with the decide button is
// played and the game comes back to the screen; with no charts at all the play fails and the game comes back too;
// the overlay opens and closes, and a held Esc leaves one screen only. Screenshots are kept in the build tree.
//
// The game reads keys and the mouse button as they stand once a frame, so a short press can begin and end between
// two of its frames on a loaded machine. Every input is therefore held until the screen shows, in the log or in a
// pixel of the X screen, that it was taken, and only then let go; where a release and the next press could reach a
// slow frame together, the input is held again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using Rgb = VirtualDisplay::Rgb;

// Whether a play that ends normally shows the result screen, left by a click, and saves the play. While it is false
// play mode goes straight back to the music select screen and the steps of the result screen are left out; set it
// to true once the result screen and its save are built.
constexpr bool kResultScreenShown = false;

constexpr const char* kTitleEnter = "CTopUI::execute: enter.\n";
constexpr const char* kSelectEnter = "musicSelect::CSelectMusicUI::executeSelectMusicMode: enter.\n";
constexpr const char* kSelectExit = "musicSelect::CSelectMusicUI::executeSelectMusicMode: exit.\n";
constexpr const char* kPlayEnter = "playmode::CPlayMode::executePlayMode: enter.\n";
constexpr const char* kPlayStart = "*-----------PlayStart-----------*\n";
constexpr const char* kPlayEnd = "*------------PlayEnd------------*\n";
constexpr const char* kResultEnd = "*------------ResultEnd------------*\n";
constexpr const char* kPlayExit = "playmode::CPlayMode::executePlayMode: exit.\n";
constexpr const char* kQuit = "Call DxLibEnd\n";
// The played chart: the first one registered, selected when the screen first opens.
constexpr const char* kPlayedChartData = "data/aurora_drive/aurora_basic.dat";

// Window pixels of the 720 x 1280 window, which stands at the top left of the X screen.
struct Spot {
  int x;
  int y;
};
constexpr Spot kTitleFirstButton{360, 830};
constexpr Spot kTitleFirstButtonFrame{197, 830};  // gold while the button is highlighted
constexpr Spot kDecideButton{612, 230};
constexpr Spot kCloseMark{630, 210};  // red in the overlay, the decide button's gold in the list
constexpr Spot kFirstCellLabel{80, 471};  // the difficulty label of the grid's first cell
// Outside the chart grid and every button of the list, the title and the result screen: a release there does
// nothing on any of them.
constexpr Spot kNowhere{600, 1240};
// Inside the box of the panel's play count, which is dark until the selected chart has been played.
constexpr Spot kPlayCountBox{283, 1197};
constexpr int kPlayCountBoxWidth = 20;
constexpr int kPlayCountBoxHeight = 18;
// Two pixels of the result image, centred in the window: its dark title band and its light body.
constexpr Spot kResultBand{79, 167};
constexpr Spot kResultBody{359, 977};

// A hang guard only: the sanitizers' build on a loaded machine can take seconds a frame.
constexpr std::chrono::seconds kPatience{60};
// How long a held input waits for its effect before it is let go and held again.
constexpr std::chrono::seconds kHoldLimit{20};

std::string log() { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

fs::path screenshot(const char* name) { return fs::path(VK_SHOT_FOLDER) / name; }

void copyFromShippedGame(std::initializer_list<const char*> entries) {
  for (const char* entry : entries) {
    fs::copy(fs::path(VK_GAME_FOLDER) / entry, entry, fs::copy_options::recursive);
  }
}

// Polls the condition every 50 ms until it holds; false after `limit`.
template <typename Condition>
bool waitUntil(const Condition& holds, std::chrono::seconds limit = kPatience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// True when the log names `text` more often than `before` times.
auto loggedMoreThan(const char* text, std::size_t before) {
  return [text, before] { return countOf(log(), text) > before; };
}

// Colours are told apart by ranges wide enough for any rounding of the scaled drawing.
struct ColourRange {
  Rgb low;
  Rgb high;
  bool holds(const Rgb& colour) const {
    for (int c = 0; c < 3; ++c) {
      if (colour[c] < low[c] || colour[c] > high[c]) return false;
    }
    return true;
  }
};
constexpr ColourRange kGold{{{150, 110, 0}}, {{255, 230, 100}}};
constexpr ColourRange kCloseRed{{{200, 0, 0}}, {{255, 100, 255}}};
constexpr ColourRange kLunaticPurple{{{120, 0, 200}}, {{220, 110, 255}}};  // the highest level first
constexpr ColourRange kResultBandColour{{{10, 10, 40}}, {{35, 35, 75}}};
constexpr ColourRange kResultBodyColour{{{215, 215, 230}}, {{240, 245, 255}}};

bool pixelIs(const VirtualDisplay& display, Spot spot, const ColourRange& range) {
  const std::vector<Rgb> pixel = display.pixels(spot.x, spot.y, 1, 1);
  return pixel.size() == 1 && range.holds(pixel[0]);
}

bool resultShown(const VirtualDisplay& display) {
  return pixelIs(display, kResultBand, kResultBandColour) && pixelIs(display, kResultBody, kResultBodyColour);
}

// The panel draws the play count only for a chart played at least once: a bright glyph in its dark box.
bool playCountShown(const VirtualDisplay& display) {
  const std::vector<Rgb> box =
      display.pixels(kPlayCountBox.x, kPlayCountBox.y, kPlayCountBoxWidth, kPlayCountBoxHeight);
  return std::any_of(box.begin(), box.end(),
                     [](const Rgb& colour) { return *std::max_element(colour.begin(), colour.end()) > 150; });
}

class SelectMusicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(display->ready()) << "Xvfb did not start"; }

  static bool listShown() { return pixelIs(*display, kCloseMark, kGold); }
  static bool overlayShown() { return pixelIs(*display, kCloseMark, kCloseRed); }

  // Holds the key until the condition holds, and `heldAfter` longer, then lets it go. A release and the next press
  // may reach a slow screen in one batch of window messages, so that it never sees the key up and ignores the
  // press: each press waits a moment after the last release, and a press that still goes unseen is made again.
  template <typename Condition>
  static bool holdKeyUntil(GameProcess& game, const std::string& key, const Condition& taken,
                           std::chrono::milliseconds heldAfter = std::chrono::milliseconds(0)) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!game.holdKey(key)) return false;
      const bool seen = waitUntil(taken, kHoldLimit);
      if (seen) std::this_thread::sleep_for(heldAfter);
      if (!game.releaseKey(key)) return false;
      if (seen) return true;
    }
    return false;
  }
  static bool holdKeyUntilLogged(GameProcess& game, const std::string& key, const char* text,
                                 std::chrono::milliseconds heldAfter = std::chrono::milliseconds(0)) {
    return holdKeyUntil(game, key, loggedMoreThan(text, countOf(log(), text)), heldAfter);
  }

  // Title, then the music select screen: the title's first button takes two downs, the first highlights it. A down
  // that comes before the title listens is lost, so the button is held until the title shows it took the down, and
  // pressed again when it does not. The last down is held until the music select screen has started and let go
  // away from its chart grid, where a release would select a chart.
  static bool enterSelect(GameProcess& game) {
    if (!game.continueUntil(kTitleEnter)) return false;
    const auto entered = loggedMoreThan(kSelectEnter, 0);
    const auto highlighted = [] { return pixelIs(*display, kTitleFirstButtonFrame, kGold); };
    for (int attempt = 0; attempt < 6; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // for the title to see the button up
      if (entered()) break;
      const bool confirming = highlighted();
      if (!game.holdButton(kTitleFirstButton.x, kTitleFirstButton.y)) return false;
      if (confirming) {
        waitUntil(entered, kHoldLimit);
      } else {
        waitUntil([&] { return highlighted() || entered(); }, kHoldLimit);
      }
      if (entered() && !game.movePointer(kNowhere.x, kNowhere.y)) return false;
      if (!game.releaseButton()) return false;
    }
    return entered() && waitUntil(listShown);
  }

  // Holds the decide button until the screen has left for the play.
  static bool decide(GameProcess& game) {
    const auto left = loggedMoreThan(kSelectExit, countOf(log(), kSelectExit));
    if (!game.holdButton(kDecideButton.x, kDecideButton.y)) return false;
    const bool seen = waitUntil(left);
    return game.releaseButton() && seen;
  }

  // Down steps the sort order once per press: level ascending, then level descending, which puts the chart of the
  // highest level, the only LUNATIC one, first. Each press is short, as a key held past the 200 ms wait after a step
  // steps again; a press that a slow frame missed or took twice is made up by pressing on round the five orders.
  static bool sortByLevelDescending(GameProcess& game) {
    for (int press = 0; press < 12; ++press) {
      if (pixelIs(*display, kFirstCellLabel, kLunaticPurple)) return true;
      const std::vector<Rgb> before = display->pixels(kFirstCellLabel.x, kFirstCellLabel.y, 1, 1);
      if (!game.pressKey("Down", 100)) return false;
      waitUntil([&] { return display->pixels(kFirstCellLabel.x, kFirstCellLabel.y, 1, 1) != before; },
                std::chrono::seconds(5));
    }
    return pixelIs(*display, kFirstCellLabel, kLunaticPurple);
  }

  // Esc from the music select screen back to the title, and Esc there ends the game: its exit code.
  static int leaveThroughTheTitle(GameProcess& game) {
    if (!holdKeyUntilLogged(game, "Escape", kTitleEnter)) return -1;
    if (!holdKeyUntilLogged(game, "Escape", kQuit)) return -2;
    return game.waitForExit();
  }

  static VirtualDisplay* display;
};

VirtualDisplay* SelectMusicTest::display = nullptr;

TEST_F(SelectMusicTest, TheDecideButtonPlaysTheSelectedChartAndTheGameComesBackToTheScreen) {
  ScopedWorkingFolder folder;
  copyFromShippedGame({"vostel", "sound", "data", "program.ini"});
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(enterSelect(game)) << log();
  // Without the automatic player and without touches every note is missed.
  EXPECT_NE(ScopedWorkingFolder::read("set.ini").find("AUTO 0\r\n"), std::string::npos);
  EXPECT_TRUE(display->saveScreen(screenshot("select_list_x11.png")));

  ASSERT_TRUE(sortByLevelDescending(game)) << log();
  EXPECT_TRUE(display->saveScreen(screenshot("select_list_by_level_x11.png")));
  ASSERT_TRUE(decide(game)) << log();
  ASSERT_TRUE(game.waitForLog(kPlayEnter)) << log();
  const std::size_t playStart = log().find(kPlayEnter);
  ASSERT_TRUE(waitUntil(loggedMoreThan(kPlayStart, 0))) << log();
  // The chart plays to its end: a bounded wait several times the hang guard.
  ASSERT_TRUE(waitUntil(loggedMoreThan(kPlayEnd, 0), 4 * kPatience)) << log();
  if (kResultScreenShown) {
    ASSERT_TRUE(waitUntil([] { return resultShown(*display); })) << log();
    EXPECT_TRUE(display->saveScreen(screenshot("select_result_x11.png")));
    // The result screen leaves while the button is down; it is let go where the music select screen ignores it.
    ASSERT_TRUE(game.holdButton(kNowhere.x, kNowhere.y));
    const bool left = waitUntil(loggedMoreThan(kResultEnd, 0));
    ASSERT_TRUE(game.releaseButton());
    ASSERT_TRUE(left) << log();
  }
  ASSERT_TRUE(waitUntil(loggedMoreThan(kPlayExit, 0))) << log();
  ASSERT_TRUE(waitUntil(loggedMoreThan(kSelectEnter, 1))) << log();
  ASSERT_TRUE(waitUntil(listShown)) << log();
  if (kResultScreenShown) {
    // The panel shows the selected chart, the one just played, as played once; the play is on disk.
    EXPECT_TRUE(waitUntil([] { return playCountShown(*display); })) << log();
    EXPECT_TRUE(display->saveScreen(screenshot("select_played_once_x11.png")));
    EXPECT_TRUE(fs::exists(kPlayedChartData));
  }

  EXPECT_EQ(leaveThroughTheTitle(game), 0) << log();
  const std::string written = log();
  const std::string play = written.substr(playStart);
  EXPECT_EQ(countOf(written, kSelectEnter), 2u) << written;
  EXPECT_EQ(countOf(written, kSelectExit), 2u) << written;
  EXPECT_EQ(countOf(written, kPlayEnter), 1u) << written;
  EXPECT_EQ(written.find("Failed to boot()"), std::string::npos) << written;
  EXPECT_NE(play.find(kResultEnd), std::string::npos) << play;
}

TEST_F(SelectMusicTest, WithNoChartsTheFailedPlayComesBackToTheScreen) {
  ScopedWorkingFolder folder;
  copyFromShippedGame({"vostel", "sound"});
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(enterSelect(game)) << log();
  ASSERT_TRUE(decide(game)) << log();
  ASSERT_TRUE(game.waitForLog(kPlayEnter)) << log();
  const std::size_t playStart = log().find(kPlayEnter);
  ASSERT_TRUE(waitUntil(loggedMoreThan(kSelectEnter, 1))) << log();

  EXPECT_EQ(leaveThroughTheTitle(game), 0) << log();
  const std::string play = log().substr(playStart);
  EXPECT_NE(play.find("Failed to getMusicalScoreFileInfo id:0"), std::string::npos) << play;
  EXPECT_EQ(play.find(kPlayExit), std::string::npos) << play;
}

TEST_F(SelectMusicTest, TheOverlayOpensAndClosesAndAHeldEscLeavesOneScreenOnly) {
  ScopedWorkingFolder folder;
  copyFromShippedGame({"vostel", "sound", "data", "program.ini"});
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(enterSelect(game)) << log();

  // S is not read while the overlay is shown, so holding it opens the overlay once.
  ASSERT_TRUE(holdKeyUntil(game, "s", overlayShown)) << log();
  EXPECT_TRUE(display->saveScreen(screenshot("select_overlay_x11.png")));

  // Held Esc: it closes the overlay, and still held for a second it does not go on to leave the list.
  ASSERT_TRUE(holdKeyUntil(game, "Escape", listShown, std::chrono::seconds(1))) << log();
  EXPECT_EQ(log().find(kSelectExit), std::string::npos) << log();

  // Held again: the list leaves for the title, which stays although Esc is still down when it starts.
  ASSERT_TRUE(holdKeyUntilLogged(game, "Escape", kTitleEnter, std::chrono::seconds(1))) << log();
  const std::string held = log();
  EXPECT_EQ(countOf(held, kSelectExit), 1u) << held;
  EXPECT_EQ(held.find(kQuit), std::string::npos) << held;

  ASSERT_TRUE(holdKeyUntilLogged(game, "Escape", kQuit)) << log();
  EXPECT_EQ(game.waitForExit(), 0);
}

}  // namespace
