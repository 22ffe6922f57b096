// The real game with the auto setting on plays the first demo chart to its end on the private X server without a
// single touch: every note of both sides is hit on time, and no play data is written. The last screen of the play
// (both scores, drained of their end bonuses) is kept in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlayEnter = "playmode::CPlayMode::executePlayMode: enter.\n";
constexpr const char* kPlayEnd = "*------------PlayEnd------------*\n";
constexpr const char* kSelectEnter = "CSelectMusicUI::executeSelectMusicMode: enter.\n";
constexpr const char* kLastPlayScreen = VK_SHOT_FOLDER "/auto_play_end_x11.png";

// The log's text, waited for through as many of the process's bounded waits as a slow start (sanitizers, a busy
// machine) takes.
bool waitLong(GameProcess& game, const char* text) {
  for (int wait = 0; wait < 4; ++wait) {
    if (game.waitForLog(text)) return true;
  }
  return false;
}

// Play-data files anywhere under the working folder.
int playDataFiles() {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    count += entry.path().extension() == ".dat" ? 1 : 0;
  }
  return count;
}

TEST(AutoPlay, TheFirstDemoChartPlaysItselfToItsEndAllOnTimeAndNoPlayDataIsWritten) {
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  ScopedWorkingFolder folder;
  fs::copy(VK_GAME_FOLDER, ".", fs::copy_options::recursive);
  ScopedWorkingFolder::write("set.ini", "AUTO 1\r\nAUTO1PLV 12\r\nAUTO2PLV 12\r\n");
  ASSERT_EQ(playDataFiles(), 0);

  GameProcess game(VK_GAME_BINARY, display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << game.log();
  ASSERT_TRUE(game.chooseTitleButton(0));
  ASSERT_TRUE(waitLong(game, kSelectEnter)) << game.log();
  ASSERT_TRUE(game.pressUntilLogGrows("Return"));
  ASSERT_TRUE(waitLong(game, kPlayEnter)) << game.log();
  ASSERT_TRUE(waitLong(game, "START:")) << game.log();
  const std::size_t playStart = game.log().find(kPlayEnter);

  // No touch, no click: the screen is taken every half second until the play ends, and the last one taken before
  // its end is kept.
  const fs::path shot = fs::path(kLastPlayScreen).replace_extension(".tmp.png");
  bool shotTaken = false;
  for (int wait = 0; wait < 600 && game.log().find(kPlayEnd, playStart) == std::string::npos; ++wait) {
    if (display.saveScreen(shot) && game.log().find(kPlayEnd, playStart) == std::string::npos) {
      fs::copy_file(shot, kLastPlayScreen, fs::copy_options::overwrite_existing);
      shotTaken = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  fs::remove(shot);
  EXPECT_TRUE(shotTaken);
  ASSERT_FALSE(game.waitForLog({kSelectEnter}, playStart).empty()) << game.log();
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  const std::string play = log.substr(playStart);
  for (const char* step : {"end parse()\n", kPlayEnd, "*------------ResultEnd------------*\n"}) {
    EXPECT_NE(play.find(step), std::string::npos) << step << log;
  }
  // Every note finished, none judged twice, no plan repaired: at the top level every plan is a JUST.
  EXPECT_EQ(play.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(play.find("afterConv:"), std::string::npos) << log;
  EXPECT_EQ(playDataFiles(), 0) << "an auto play saves nothing";
  EXPECT_FALSE(fs::exists("dmy.dat"));
}

}  // namespace
