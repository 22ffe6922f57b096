// The real game plays the first demo chart: title, music select, a whole play on the private X server, back to
// the music select screen, and a clean exit when the window closes. A screenshot of the X screen mid-play is kept
// in the build tree.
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
constexpr const char* kPlayExit = "playmode::CPlayMode::executePlayMode: exit.\n";
constexpr const char* kSelectEnter = "CSelectMusicUI::executeSelectMusicMode: enter.\n";

// The log's text, waited for through as many of the process's bounded waits as a whole play takes.
bool waitLong(GameProcess& game, const char* text, std::size_t from) {
  for (int wait = 0; wait < 4; ++wait) {
    if (!game.waitForLog({text}, from).empty()) return true;
  }
  return false;
}

TEST(PlayMode, TheFirstDemoChartPlaysToItsEndAndTheGameGoesBackToMusicSelectAndExitsCleanly) {
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  ScopedWorkingFolder folder;
  const fs::path shipped = VK_GAME_FOLDER;
  fs::copy(shipped, ".", fs::copy_options::recursive);

  GameProcess game(VK_GAME_BINARY, display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  ASSERT_TRUE(game.chooseTitleButton(0));
  ASSERT_TRUE(game.waitForLog(kSelectEnter));
  ASSERT_TRUE(game.click(612, 230));  // the decide button: the selected chart is the first one
  ASSERT_TRUE(game.waitForLog(kPlayEnter)) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  ASSERT_TRUE(game.waitForLog("*-----------PlayStart-----------*\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  ASSERT_TRUE(game.waitForLog("START:")) << ScopedWorkingFolder::read("DEBUGLOG.txt");

  std::this_thread::sleep_for(std::chrono::seconds(12));
  EXPECT_TRUE(display.saveScreen(VK_SCREENSHOT_PATH));

  const std::size_t playStart = ScopedWorkingFolder::read("DEBUGLOG.txt").find(kPlayEnter);
  ASSERT_TRUE(waitLong(game, kPlayExit, playStart)) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  ASSERT_TRUE(game.waitForLog({kSelectEnter}, playStart).size() > 0);
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  const std::string play = log.substr(playStart);
  for (const char* step : {"end parse()\n", "*------------PlayEnd------------*\n", "*------------ResultEnd------------*\n"}) {
    EXPECT_NE(play.find(step), std::string::npos) << step << log;
  }
  // Every note flew past its judge point and was finished before the play ended.
  EXPECT_EQ(play.find("ERROR:"), std::string::npos) << log;
  EXPECT_EQ(log.find("Failed to boot()"), std::string::npos) << log;
}

}  // namespace
