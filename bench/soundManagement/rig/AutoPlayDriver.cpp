// sound_rig_autoplay <game binary> <game folder> <play folder>: one whole play of the densest demo chart (the only
// LUNATIC one, first once the music select screen sorts by level descending) with AUTO on, by the real game on a
// private X server (Xvfb, 1000 x 1400 unless RIG_SCREEN gives another size as WIDTHxHEIGHT) driven as the end-to-end
// tests drive it, aiming in the game's own 720 x 1280 pixels wherever its window stands and however large the game
// made it, on the ALSA device "rigcard" (ALSA_CONFIG_PATH must define it; see README.md). The play folder gets a copy
// of the game folder, and the game's log and the device's capture end up there. Exit code 0 when the play ran to its
// result screen and the game closed; otherwise the step that failed is printed, with where the game's field stood.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/MenuSteps.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace menuSteps;

constexpr std::chrono::seconds kPlayLimit{300};  // a hang guard: the chart's music is 83 s

void preparePlayFolder(const fs::path& game, const fs::path& play) {
  fs::remove_all(play);
  fs::create_directories(play);
  for (const char* entry : {"vostel", "sound", "data"}) {
    fs::copy(game / entry, play / entry, fs::copy_options::recursive);
  }
  std::ifstream shipped(game / "program.ini");
  std::ofstream(play / "program.ini") << shipped.rdbuf() << "SOUND_DEVICE=rigcard\n";
  std::ofstream(play / "set.ini", std::ios::binary) << "AUTO 1\r\nAUTO1PLV 12\r\nAUTO2PLV 12\r\n";
}

struct ScreenSize {
  int width = 1000;
  int height = 1400;
};

// From RIG_SCREEN ("WIDTHxHEIGHT"), 1000 x 1400 without it.
ScreenSize screenSize() {
  ScreenSize size;
  if (const char* told = std::getenv("RIG_SCREEN")) std::sscanf(told, "%dx%d", &size.width, &size.height);
  return size;
}

// A tap on the first cell selects its chart.
bool selectFirstCell(const GameProcess& game, const MenuSteps& steps) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const bool tapped = steps.holdButton(kFirstCellLabel);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  return game.releaseButton() && tapped;
}

int fail(const char* step, const MenuSteps& steps) {
  const GameView& view = steps.view();
  std::printf("autoplay failed: %s (the window %d x %d at %d, %d)\n", step, view.windowWidth, view.windowHeight,
              view.windowX, view.windowY);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <game binary> <game folder> <play folder>\n", argv[0]);
    return 2;
  }
  const fs::path play = fs::absolute(argv[3]);
  preparePlayFolder(argv[2], play);
  const ScreenSize screen = screenSize();
  VirtualDisplay display(screen.width, screen.height);
  if (!display.ready()) {
    std::printf("autoplay failed: no X server\n");
    return 1;
  }
  const char* alsaConfig = std::getenv("ALSA_CONFIG_PATH");
  GameProcess game(argv[1], display, play.string(),
                   {std::string("ALSA_CONFIG_PATH=") + (alsaConfig != nullptr ? alsaConfig : "")});
  const MenuSteps steps(game, display);
  if (!steps.enterSelect()) return fail("the music select screen", steps);
  if (!steps.sortByLevelDescending() || !selectFirstCell(game, steps)) return fail("the chart", steps);
  if (!steps.decide()) return fail("the decide button", steps);
  if (!waitUntil([&] { return countOf(game.log(), kPlayEnd) > 0; }, kPlayLimit)) return fail("the play's end", steps);
  if (!waitUntil([&] { return steps.resultShown(); }) || !steps.leaveResult()) return fail("the result screen", steps);
  waitUntil([&] { return countOf(game.log(), kSelectEnter) > 1; });
  return game.closeWindowAndWait() == 0 ? 0 : fail("the game's exit", steps);
}
