// The music select screen in the real game from a fresh working folder on the private X server, driven by real key
// presses and mouse clicks (the mouse is the input transmitter's slot 0): a chart chosen with the decide button is
// played and the game comes back to the screen; with no charts at all the play fails and the game comes back too;
// the overlay opens and closes, and a held Esc leaves one screen only. Screenshots of the list and the overlay are
// kept in the build tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTitleEnter = "CTopUI::execute: enter.\n";
constexpr const char* kSelectEnter = "musicSelect::CSelectMusicUI::executeSelectMusicMode: enter.\n";
constexpr const char* kSelectExit = "musicSelect::CSelectMusicUI::executeSelectMusicMode: exit.\n";
constexpr const char* kPlayEnter = "playmode::CPlayMode::executePlayMode: enter.\n";
constexpr const char* kPlayExit = "playmode::CPlayMode::executePlayMode: exit.\n";
constexpr const char* kQuit = "Call DxLibEnd\n";
// Window pixels of the 720 x 1280 window, which stands at the top left of the X screen: the centre of the chart
// list's decide button, and a pixel of the overlay's close mark (red there, the decide button's gold in the list).
constexpr int kDecideX = 612;
constexpr int kDecideY = 230;
constexpr int kCloseMarkX = 630;
constexpr int kCloseMarkY = 210;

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

// The log's text after `from`, waited for through as many of the process's bounded waits as a whole play takes.
bool waitLong(GameProcess& game, const char* text, std::size_t from) {
  for (int wait = 0; wait < 4; ++wait) {
    if (!game.waitForLog({text}, from).empty()) return true;
  }
  return false;
}

// Whether the overlay is on the screen, from one pixel of the X screen (xwd and netpbm).
bool overlayShown(const VirtualDisplay& display) {
  const std::string pipeline = "xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left " +
                               std::to_string(kCloseMarkX) + " -top " + std::to_string(kCloseMarkY) +
                               " -width 1 -height 1 | pnmnoraw > pixel.ppm";
  const pid_t pid = VirtualDisplay::spawn({"sh", "-c", pipeline}, {"DISPLAY=" + display.name()});
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return false;
  // "P3 1 1 255 r g b"
  std::istringstream plain(ScopedWorkingFolder::read("pixel.ppm"));
  std::string magic;
  int width = 0, height = 0, maximum = 0, red = 0, green = 0, blue = 0;
  plain >> magic >> width >> height >> maximum >> red >> green >> blue;
  // xwdtopnm may give 16-bit samples.
  return maximum > 0 && red * 255 / maximum > 200 && green * 255 / maximum < 100;
}

// Waits until the overlay is shown or gone; the sanitizers' build draws slowly.
bool waitForOverlay(const VirtualDisplay& display, bool shown,
                    std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (overlayShown(display) == shown) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class SelectMusicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(display->ready()) << "Xvfb did not start"; }

  // Title, then the music select screen. A click in the title's first moments may be missed, so the button is
  // chosen again until the screen changes.
  static bool enterSelect(GameProcess& game) {
    if (!game.continueUntil(kTitleEnter)) return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (!game.chooseTitleButton(0)) return false;
      // Long enough for the title to leave even in the sanitizers' build: a click that came after it would
      // land on the chart list.
      for (int poll = 0; poll < 150; ++poll) {
        if (log().find(kSelectEnter) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return false;
  }
  // Presses the key until the log names `text` once more than before (a key already down when a screen starts
  // counts only after it was seen up). False when it never does.
  static bool pressUntilLogged(GameProcess& game, const std::string& key, const char* text) {
    const std::size_t before = countOf(log(), text);
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (!game.pressKey(key)) return false;
      for (int poll = 0; poll < 50; ++poll) {
        if (countOf(log(), text) > before) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return false;
  }
  // Esc from the music select screen back to the title, and Esc there ends the game: its exit code.
  static int leaveThroughTheTitle(GameProcess& game) {
    if (!pressUntilLogged(game, "Escape", kTitleEnter)) return -1;
    if (!pressUntilLogged(game, "Escape", kQuit)) return -2;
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
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(display->saveScreen(screenshot("select_list_x11.png")));

  ASSERT_TRUE(game.pressKey("Down"));
  ASSERT_TRUE(game.pressKey("Down"));
  ASSERT_TRUE(game.click(kDecideX, kDecideY));
  ASSERT_TRUE(game.waitForLog(kPlayEnter)) << log();
  ASSERT_TRUE(game.waitForLog("*-----------PlayStart-----------*\n")) << log();
  const std::size_t playStart = log().find(kPlayEnter);
  ASSERT_TRUE(waitLong(game, kPlayExit, playStart)) << log();
  ASSERT_TRUE(game.waitForLog({kSelectEnter}, playStart).size() > 0) << log();

  EXPECT_EQ(leaveThroughTheTitle(game), 0) << log();
  const std::string written = log();
  EXPECT_EQ(countOf(written, kSelectEnter), 2u) << written;
  EXPECT_EQ(countOf(written, kSelectExit), 2u) << written;
  EXPECT_EQ(countOf(written, kPlayEnter), 1u) << written;
  EXPECT_EQ(written.find("Failed to boot()"), std::string::npos) << written;
}

TEST_F(SelectMusicTest, WithNoChartsTheFailedPlayComesBackToTheScreen) {
  ScopedWorkingFolder folder;
  copyFromShippedGame({"vostel", "sound"});
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(enterSelect(game)) << log();
  ASSERT_TRUE(game.click(kDecideX, kDecideY));
  ASSERT_TRUE(game.waitForLog(kPlayEnter)) << log();
  const std::size_t playStart = log().find(kPlayEnter);
  ASSERT_TRUE(game.waitForLog({kSelectEnter}, playStart).size() > 0) << log();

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

  // S held for a second, again while the overlay does not show (the screen's first frames can be slow in the
  // sanitizers' build; S is not read while the overlay is shown).
  bool opened = false;
  for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
    ASSERT_TRUE(game.pressKey("s", 1000));
    opened = waitForOverlay(*display, true, std::chrono::seconds(5));
  }
  ASSERT_TRUE(opened) << log();
  EXPECT_TRUE(display->saveScreen(screenshot("select_overlay_x11.png")));

  // Held Esc: it closes the overlay, and still held it does not go on to leave the list.
  ASSERT_TRUE(game.pressKey("Escape", 1500));
  ASSERT_TRUE(waitForOverlay(*display, false));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(log().find(kSelectExit), std::string::npos) << log();

  // Held again: the list leaves for the title, which stays although Esc is still down when it starts.
  ASSERT_TRUE(game.pressKey("Escape", 1500));
  ASSERT_FALSE(game.waitForLog({kSelectExit}).empty()) << log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string held = log();
  EXPECT_EQ(countOf(held, kTitleEnter), 2u) << held;
  EXPECT_EQ(held.find(kQuit), std::string::npos) << held;

  ASSERT_TRUE(pressUntilLogged(game, "Escape", kQuit));
  EXPECT_EQ(game.waitForExit(), 0);
}

}  // namespace
