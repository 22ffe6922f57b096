// The real game plays the first demo chart with AUTO off and no touches: title, music select, a whole play on the
// private X server with every note missed, the result screen until a click, back to the music select screen, and a
// clean exit when the window closes. The play is saved beside the chart, enciphered, and the next start of the game
// reads it back. Screenshots of the X screen mid-play and on the result screen are kept in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fileManagement/musicalScore/PlayDataFile.h"
#include "utility/ProgramSettingFile.h"

#include "support/GameProcess.h"
#include "support/MenuSteps.h"
#include "support/PlayDataFiles.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace menuSteps;


// The log's text, waited for through as many of the process's bounded waits as a whole play takes.
bool waitLong(GameProcess& game, const char* text, std::size_t from) {
  for (int wait = 0; wait < 4; ++wait) {
    if (!game.waitForLog({text}, from).empty()) return true;
  }
  return false;
}

// The name the game gives a chart's play-data file in its log: "data\<folder>\<chart>.dat".
std::string logName(const fs::path& file) {
  std::string name = file.string();
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

TEST(PlayMode, TheFirstDemoChartPlaysToItsEndShowsItsResultUntilAClickIsSavedAndReadAtTheNextStart) {
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  ScopedWorkingFolder folder;
  const fs::path shipped = VK_GAME_FOLDER;
  fs::copy(shipped, ".", fs::copy_options::recursive);
  ScopedWorkingFolder::write("set.ini", "AUTO 0\r\n");
  ASSERT_TRUE(playDataFiles("data").empty());

  {
    GameProcess game(VK_GAME_BINARY, display);
    ASSERT_TRUE(game.started());
    const MenuSteps steps(game, display);
    ASSERT_TRUE(steps.enterSelect()) << game.log();
    ASSERT_TRUE(steps.decide()) << game.log();
    ASSERT_TRUE(game.waitForLog(kPlayEnter)) << game.log();
    ASSERT_TRUE(game.waitForLog("*-----------PlayStart-----------*\n")) << game.log();
    ASSERT_TRUE(game.waitForLog("START:")) << game.log();

    std::this_thread::sleep_for(std::chrono::seconds(12));
    EXPECT_TRUE(display.saveScreen(VK_SCREENSHOT_PATH));

    const std::size_t playStart = game.log().find(kPlayEnter);
    ASSERT_TRUE(waitLong(game, kPlayEnd, playStart)) << game.log();
    // The result screen waits for the player: a second later it still shows, and nothing has been saved yet.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(display.saveScreen(VK_RESULT_SCREENSHOT_PATH));
    EXPECT_EQ(game.log().find(kResultEnd, playStart), std::string::npos);
    EXPECT_TRUE(playDataFiles("data").empty());
    ASSERT_TRUE(steps.leaveResult()) << game.log();
    ASSERT_TRUE(waitLong(game, kPlayExit, playStart)) << game.log();
    ASSERT_TRUE(game.waitForLog({kSelectEnter}, playStart).size() > 0);
    EXPECT_EQ(game.closeWindowAndWait(), 0);

    const std::string log = game.log();
    const std::string play = log.substr(playStart);
    EXPECT_NE(play.find("end parse()\n"), std::string::npos) << log;
    // Every note flew past its judge point and was finished before the play ended; the save needed no error screen.
    EXPECT_EQ(play.find("ERROR:"), std::string::npos) << log;
    EXPECT_EQ(play.find("ErrMes:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to boot()"), std::string::npos) << log;
  }

  const std::vector<fs::path> saved = playDataFiles("data");
  ASSERT_EQ(saved.size(), 1u);
  const std::string firstStartLog = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(firstStartLog.find("file open error:" + logName(saved[0]) + "\n"), std::string::npos)
      << "never played before the first start";
  fs::remove("DEBUGLOG.txt");  // so that nothing of the first start's log is taken for the second's

  {
    GameProcess game(VK_GAME_BINARY, display);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(MenuSteps(game, display).enterSelect()) << game.log();
    EXPECT_EQ(game.closeWindowAndWait(), 0);
    const std::string log = game.log();
    EXPECT_EQ(log.find(logName(saved[0])), std::string::npos) << "read without a complaint\n" << log;
  }

  // What the file holds, read the way the game reads it (this process's log line, if any, goes after the game's).
  ASSERT_TRUE(readProgramSettingFile());
  fileManagement::musicalScore::CPlayDataRecord record;
  fileManagement::musicalScore::readPlayData(record, logName(saved[0]), "");
  EXPECT_EQ(record.playCount, 1);
  EXPECT_GT(record.minMissCount, 0);
  EXPECT_LT(record.minMissCount, fileManagement::musicalScore::CPlayDataRecord::kNeverPlayedMissCount);
  EXPECT_EQ(record.achiRate, 0);
  EXPECT_NE(record.lastPlayDate, 0u);
  for (std::uint64_t date : {record.lastScoreDate, record.lastMissDate, record.lastJRDate, record.lastARDate}) {
    EXPECT_EQ(date, record.lastPlayDate);
  }
}

}  // namespace
