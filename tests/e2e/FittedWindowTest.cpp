// The real game on a desktop lower than its 720 x 1280 field fits its window to the desktop (540 x 960 on a
// 1000 x 960 screen) and draws its screens scaled into it: a player's steps, aimed in the field's own pixels, reach
// the title's first button and the music select screen's decide button where the game draws them, and the play
// starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/GameProcess.h"
#include "support/GameView.h"
#include "support/MenuSteps.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace menuSteps;

TEST(FittedWindow, ThePlayersStepsReachThePlayInAWindowFittedToALowDesktop) {
  VirtualDisplay display(1000, 960);
  ASSERT_TRUE(display.ready());
  ScopedWorkingFolder folder;
  fs::copy(VK_GAME_FOLDER, ".", fs::copy_options::recursive);
  ScopedWorkingFolder::write("set.ini", "AUTO 1\r\nAUTO1PLV 12\r\nAUTO2PLV 12\r\n");
  GameProcess game(VK_GAME_BINARY, display);
  ASSERT_TRUE(game.started());
  const MenuSteps steps(game, display);

  ASSERT_TRUE(steps.enterSelect()) << game.log();
  const std::optional<GameView> view = game.view();
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->windowWidth, 540);
  EXPECT_EQ(view->windowHeight, 960);
  ASSERT_TRUE(steps.decide()) << game.log();
  EXPECT_TRUE(game.waitForLog(kPlayStart)) << game.log();
  EXPECT_EQ(game.closeWindowAndWait(), 0);
}

}  // namespace
