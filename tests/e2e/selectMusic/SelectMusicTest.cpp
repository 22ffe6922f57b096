// The music select screen in the real game from a fresh working folder on the private X server, driven by real key
// presses and mouse clicks (the mouse is the input transmitter's slot 0): a chart chosen with the decide button is
// played, its result shown until a click and saved, and the game comes back to the screen, whose panel now shows the
// chart as played; with no charts at all the play fails and the game comes back too; a chart in a folder whose names
// change through CP932 plays; the overlay opens and closes, and a held Esc leaves one screen only. Screenshots are
// kept in the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/MenuSteps.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace menuSteps;

// The played chart: the first one registered, selected when the screen first opens.
constexpr const char* kPlayedChartData = "data/aurora_drive/aurora_basic.dat";

// Inside the box of the panel's play count, which is dark until the selected chart has been played.
constexpr Spot kPlayCountBox{283, 1197};
constexpr int kPlayCountBoxWidth = 20;
constexpr int kPlayCountBoxHeight = 18;

std::string log() { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }

fs::path screenshot(const char* name) { return fs::path(VK_SHOT_FOLDER) / name; }

void copyFromShippedGame(std::initializer_list<const char*> entries) {
  for (const char* entry : entries) {
    fs::copy(fs::path(VK_GAME_FOLDER) / entry, entry, fs::copy_options::recursive);
  }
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

  static VirtualDisplay* display;
};

VirtualDisplay* SelectMusicTest::display = nullptr;

TEST_F(SelectMusicTest, TheDecideButtonPlaysTheSelectedChartAndTheGameComesBackToTheScreen) {
  ScopedWorkingFolder folder;
  copyFromShippedGame({"vostel", "sound", "data", "program.ini"});
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  const MenuSteps steps(game, *display);
  ASSERT_TRUE(steps.enterSelect()) << log();
  // Without the automatic player and without touches every note is missed.
  EXPECT_NE(ScopedWorkingFolder::read("set.ini").find("AUTO 0\r\n"), std::string::npos);
  EXPECT_TRUE(display->saveScreen(screenshot("select_list_x11.png")));

  ASSERT_TRUE(steps.sortByLevelDescending()) << log();
  EXPECT_TRUE(display->saveScreen(screenshot("select_list_by_level_x11.png")));
  ASSERT_TRUE(steps.decide()) << log();
  ASSERT_TRUE(game.waitForLog(kPlayEnter)) << log();
  const std::size_t playStart = log().find(kPlayEnter);
  ASSERT_TRUE(waitUntil([&] { return countOf(log(), kPlayStart) > 0; })) << log();
  // The chart plays to its end: a bounded wait several times the hang guard.
  ASSERT_TRUE(waitUntil([&] { return countOf(log(), kPlayEnd) > 0; }, 4 * kPatience)) << log();
  ASSERT_TRUE(waitUntil([&] { return steps.resultShown(); })) << log();
  EXPECT_TRUE(display->saveScreen(screenshot("select_result_x11.png")));
  ASSERT_TRUE(steps.leaveResult()) << log();
  ASSERT_TRUE(waitUntil([&] { return countOf(log(), kPlayExit) > 0; })) << log();
  ASSERT_TRUE(waitUntil([&] { return countOf(log(), kSelectEnter) > 1; })) << log();
  ASSERT_TRUE(waitUntil([&] { return steps.listShown(); })) << log();
  // The panel shows the selected chart, the one just played, as played once; the play is on disk.
  EXPECT_TRUE(waitUntil([] { return playCountShown(*display); })) << log();
  EXPECT_TRUE(display->saveScreen(screenshot("select_played_once_x11.png")));
  EXPECT_TRUE(fs::exists(kPlayedChartData));

  EXPECT_EQ(steps.leaveThroughTheTitle(), 0) << log();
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
  const MenuSteps steps(game, *display);
  ASSERT_TRUE(steps.enterSelect()) << log();
  ASSERT_TRUE(steps.decide()) << log();
  ASSERT_TRUE(game.waitForLog(kPlayEnter)) << log();
  const std::size_t playStart = log().find(kPlayEnter);
  ASSERT_TRUE(waitUntil([&] { return countOf(log(), kSelectEnter) > 1; })) << log();

  EXPECT_EQ(steps.leaveThroughTheTitle(), 0) << log();
  const std::string play = log().substr(playStart);
  EXPECT_NE(play.find("Failed to getMusicalScoreFileInfo id:0"), std::string::npos) << play;
  EXPECT_EQ(play.find(kPlayExit), std::string::npos) << play;
}

// A song folder named with U+301C WAVE DASH and a chart with U+2212 MINUS SIGN, which come back from CP932 as other
// characters: the chart is listed, and its play starts with the music of that folder. A chart named with an emoji,
// which CP932 lacks, is named in the log by its folder and its name on disk, the emoji escaped.
TEST_F(SelectMusicTest, AChartNamedWithAWaveDashAndAMinusSignIsListedAndPlays) {
  ScopedWorkingFolder folder;
  copyFromShippedGame({"vostel", "sound", "program.ini"});
  const fs::path song = fs::path("data") / "aurora\xE3\x80\x9C" "drive";
  fs::create_directories(song);
  const fs::path shipped = fs::path(VK_GAME_FOLDER) / "data" / "aurora_drive";
  for (const char* file : {"aurora_drive.ogg", "aurora_stage.png"}) fs::copy(shipped / file, song / file);
  fs::copy(shipped / "aurora_basic.vks", song / "aurora\xE2\x88\x92" "basic.vks");
  const fs::path emoji = song / "\xF0\x9F\x98\x80.vks";
  fs::copy(shipped / "aurora_hard.vks", emoji);
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  const MenuSteps steps(game, *display);
  ASSERT_TRUE(steps.enterSelect()) << log();
  ASSERT_TRUE(steps.decide()) << log();
  // The music starts: the chart and its music were read from the folder.
  ASSERT_TRUE(waitUntil([&] { return countOf(log(), "START:") > 0; })) << log();
  ASSERT_TRUE(steps.holdKeyUntil("Escape", [&] { return countOf(log(), kPlayExit) > 0; })) << log();
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  const std::string written = log();
  // The log is CP932: the emoji, which CP932 lacks, is written as its code point.
  EXPECT_NE(written.find("skipped: data\\aurora"), std::string::npos) << written;
  EXPECT_NE(written.find("\\u{1F600}.vks\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("cannot be opened"), std::string::npos) << written;
}

TEST_F(SelectMusicTest, TheOverlayOpensAndClosesAndAHeldEscLeavesOneScreenOnly) {
  ScopedWorkingFolder folder;
  copyFromShippedGame({"vostel", "sound", "data", "program.ini"});
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  const MenuSteps steps(game, *display);
  ASSERT_TRUE(steps.enterSelect()) << log();

  // S is not read while the overlay is shown, so holding it opens the overlay once.
  ASSERT_TRUE(steps.holdKeyUntil("s", [&] { return steps.overlayShown(); })) << log();
  EXPECT_TRUE(display->saveScreen(screenshot("select_overlay_x11.png")));

  // Held Esc: it closes the overlay, and still held for a second it does not go on to leave the list.
  ASSERT_TRUE(steps.holdKeyUntil("Escape", [&] { return steps.listShown(); }, std::chrono::seconds(1))) << log();
  EXPECT_EQ(log().find(kSelectExit), std::string::npos) << log();

  // Held again: the list leaves for the title, which stays although Esc is still down when it starts.
  ASSERT_TRUE(steps.holdKeyUntilLogged("Escape", kTitleEnter, std::chrono::seconds(1))) << log();
  const std::string held = log();
  EXPECT_EQ(countOf(held, kSelectExit), 1u) << held;
  EXPECT_EQ(held.find(kQuit), std::string::npos) << held;

  ASSERT_TRUE(steps.holdKeyUntilLogged("Escape", kQuit)) << log();
  EXPECT_EQ(game.waitForExit(), 0);
}

}  // namespace
