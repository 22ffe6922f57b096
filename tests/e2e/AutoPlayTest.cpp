// The real game with the auto setting on plays the first demo chart to its end on the private X server without a
// single touch: every note of both sides is hit on time, the result screen shows player 1's counts until a click,
// and no play data is written. The result screen is kept in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/MenuSteps.h"
#include "support/PlayDataFiles.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace menuSteps;

constexpr const char* kResultScreen = VK_SHOT_FOLDER "/auto_play_result_x11.png";

TEST(AutoPlay, TheFirstDemoChartPlaysItselfToItsEndAllOnTimeAndNoPlayDataIsWritten) {
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  ScopedWorkingFolder folder;
  fs::copy(VK_GAME_FOLDER, ".", fs::copy_options::recursive);
  ScopedWorkingFolder::write("set.ini", "AUTO 1\r\nAUTO1PLV 12\r\nAUTO2PLV 12\r\n");
  ASSERT_TRUE(playDataFiles(".").empty());

  GameProcess game(VK_GAME_BINARY, display);
  ASSERT_TRUE(game.started());
  const MenuSteps steps(game, display);
  ASSERT_TRUE(steps.enterSelect()) << game.log();
  ASSERT_TRUE(steps.decide()) << game.log();
  ASSERT_TRUE(waitUntil([&] { return countOf(game.log(), "START:") > 0; })) << game.log();
  const std::size_t playStart = game.log().find(kPlayEnter);

  // No touch, no click until the result screen: it shows player 1's counts.
  ASSERT_TRUE(waitUntil([&] { return countOf(game.log(), kPlayEnd) > 0; }, 4 * kPatience)) << game.log();
  ASSERT_TRUE(waitUntil([&] { return steps.resultShown(); })) << game.log();
  EXPECT_TRUE(display.saveScreen(kResultScreen));
  ASSERT_TRUE(steps.leaveResult()) << game.log();
  ASSERT_TRUE(waitUntil([&] { return countOf(game.log().substr(playStart), kSelectEnter) > 0; })) << game.log();
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  const std::string play = log.substr(playStart);
  for (const char* step : {"end parse()\n", kPlayEnd, kResultEnd}) {
    EXPECT_NE(play.find(step), std::string::npos) << step << log;
  }
  // Every note finished, none judged twice, no plan repaired: at the top level every plan is a JUST.
  EXPECT_EQ(play.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(play.find("afterConv:"), std::string::npos) << log;
  EXPECT_TRUE(playDataFiles(".").empty()) << "an auto play saves nothing";
  EXPECT_FALSE(fs::exists("dmy.dat"));
}

}  // namespace
