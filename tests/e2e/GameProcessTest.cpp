// The real game binary in a working folder that holds nothing but its image and sound folders (play mode loads its
// images at start-up and the start-up fails without them), on a private X server driven by real key events: it
// starts, writes its settings and log, runs the title screen and ends cleanly when its window is closed or Esc is
// held. Told to open a sound card it cannot open, it explains what a Linux user can do (a screenshot of that
// explanation is kept in the build tree).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

constexpr const char* kDefaultSettings =
    "AUTO 0\r\nOUTPUT_PLAY 0\r\nFULLSCREEN 0\r\nSOUND_OFFSET -90\r\nAUTO1PLV 12\r\nAUTO2PLV 12\r\n"
    "ALLOWEDTIME_JUSTSOUND 30\r\nALLOWEDTIME_GRGDSOUND 60\r\nDISPLAY_WIDTH 720\r\nDISPLAY_HEIGHT 1280\r\n";

class GameProcessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(display->ready()) << "Xvfb did not start"; }

  static VirtualDisplay* display;
};

VirtualDisplay* GameProcessTest::display = nullptr;

// The shipped asset folders, without the charts, the settings and the values supplied with the program.
void copyAssets() {
  const std::filesystem::path shipped = VK_GAME_FOLDER;
  for (const char* assets : {"vostel", "sound"}) {
    std::filesystem::copy(shipped / assets, assets, std::filesystem::copy_options::recursive);
  }
}

TEST_F(GameProcessTest, StartsWithOnlyItsAssetsShowsTheTitleAndEndsWhenTheWindowCloses) {
  ScopedWorkingFolder folder;
  copyAssets();
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"), kDefaultSettings);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(log.rfind("VERSION: 0.10.5\nOS: ", 0), 0u) << log;
  EXPECT_NE(log.find("CTopUI::execute: exit.\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Failed to boot()"), std::string::npos) << log;
  EXPECT_EQ(log.find("Call DxLibEnd"), std::string::npos) << log;
}

TEST_F(GameProcessTest, ZeroWindowWidthStillStartsAt720x1280AndStaysStored) {
  ScopedWorkingFolder folder;
  copyAssets();
  ScopedWorkingFolder::write("set.ini", "DISPLAY_WIDTH 0\r\n");
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  const std::string settings = ScopedWorkingFolder::read("set.ini");
  EXPECT_NE(settings.find("\r\nDISPLAY_WIDTH 0\r\nDISPLAY_HEIGHT 1280\r\n"), std::string::npos) << settings;
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("DISPLAY_WIDTH 0 x DISPLAY_HEIGHT 1280 cannot be used"), std::string::npos) << log;
  EXPECT_EQ(log.find("Failed to boot()"), std::string::npos) << log;
}

TEST_F(GameProcessTest, EscOnTheTitleQuitsWithExitCodeZero) {
  ScopedWorkingFolder folder;
  copyAssets();
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  ASSERT_TRUE(game.pressUntilLogGrows("Escape"));
  EXPECT_EQ(game.waitForExit(), 0);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("Call DxLibEnd"), std::string::npos) << log;
}

TEST_F(GameProcessTest, ACardThatCannotBeOpenedIsExplainedInLinuxTermsBeforeTheTitle) {
  ScopedWorkingFolder folder;
  copyAssets();
  // ALSA numbers at most 32 cards (0 to 31): no machine has a card 31 with nothing before it.
  ScopedWorkingFolder::write("program.ini", "SOUND_DEVICE=hw:31,0\n");
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.waitForLog("ErrMes:ERROR: 音遅延なしの環境(WASAPI排他モード環境)が作成できません。\n\n"
                              "別のプログラム(多くはPulseAudioやPipeWireなどのサウンド\n"))
      << ScopedWorkingFolder::read("DEBUGLOG.txt");
  // The explanation is presented right after its log line and then waits for a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(display->saveScreen(std::filesystem::path(VK_SHOT_FOLDER) / "exclusive_output_explanation_x11.png"));
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(game.closeWindowAndWait(), 0);
}

}  // namespace
