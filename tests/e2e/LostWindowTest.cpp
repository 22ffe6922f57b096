// The real game whose window another program destroys (xdotool windowclose, as a crashed window manager or a desktop
// tool does) on the private X server: on the title, on the music select screen, during a play and on the result
// screen it ends as when its window is closed, with exit code 0. A play cut short saves nothing; a play that reached
// its result is saved, as a close there saves it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/GameProcess.h"
#include "support/MenuSteps.h"
#include "support/PlayDataFiles.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace menuSteps;

// The chart the music select screen selects first.
constexpr const char* kFirstChart = "data/aurora_drive/aurora_basic.vks";
constexpr int kBarsKept = 8;

// The first chart cut after its eighth bar (about 13 s at its tempo): a play long enough to be cut short, short
// enough to wait for its result.
void shortenTheFirstChart() {
  std::istringstream chart(ScopedWorkingFolder::read(kFirstChart));
  std::string kept;
  for (std::string line; std::getline(chart, line);) {
    // A bar's line: "#BBBCC:" with the bar's number in three digits.
    const bool barLine = line.size() > 4 && line[0] == '#' && std::isdigit(static_cast<unsigned char>(line[1])) &&
                         std::isdigit(static_cast<unsigned char>(line[2])) &&
                         std::isdigit(static_cast<unsigned char>(line[3]));
    if (!barLine || std::stoi(line.substr(1, 3)) < kBarsKept) kept += line + "\n";
  }
  ScopedWorkingFolder::write(kFirstChart, kept);
}

enum class Screen { kTitle, kSelect, kPlay, kResult };

// Takes the game to the screen the way a player does; false when it never gets there.
bool reach(Screen screen, GameProcess& game, const MenuSteps& steps) {
  if (screen == Screen::kTitle) return game.continueUntil(kTitleEnter);
  if (!steps.enterSelect()) return false;
  if (screen == Screen::kSelect) return true;
  if (!steps.decide() || !waitUntil([&] { return countOf(game.log(), "START:") > 0; })) return false;
  if (screen == Screen::kPlay) return true;
  return waitUntil([&] { return countOf(game.log(), kPlayEnd) > 0; }, 4 * kPatience) &&
         waitUntil([&] { return steps.resultShown(); });
}

TEST(LostWindow, AWindowDestroyedByAnotherProgramEndsTheGameAsAClose) {
  const struct {
    const char* name;
    Screen screen;
    std::size_t playsSaved;
  } cases[] = {
      {"on the title", Screen::kTitle, 0},
      {"on the music select screen", Screen::kSelect, 0},
      {"during a play", Screen::kPlay, 0},
      {"on the result screen", Screen::kResult, 1},
  };
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkingFolder folder;
    fs::copy(VK_GAME_FOLDER, ".", fs::copy_options::recursive);
    shortenTheFirstChart();
    ASSERT_TRUE(playDataFiles("data").empty());
    GameProcess game(VK_GAME_BINARY, display);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(reach(c.screen, game, MenuSteps(game, display))) << game.log();

    ASSERT_TRUE(game.destroyWindow());
    EXPECT_EQ(game.waitForExit(), 0) << game.log();
    EXPECT_EQ(playDataFiles("data").size(), c.playsSaved) << game.log();
  }
}

}  // namespace
