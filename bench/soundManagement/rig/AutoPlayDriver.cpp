// sound_rig_autoplay <game binary> <game folder> <play folder>: one whole play of the densest demo chart (the only
// LUNATIC one, first once the music select screen sorts by level descending) with AUTO on, by the real game on a
// private X server (Xvfb) driven as the end-to-end tests drive it, on the ALSA device "rigcard" (ALSA_CONFIG_PATH
// must define it; see README.md). The play folder gets a copy of the game folder, and the game's log and the
// device's capture end up there. Exit code 0 when the play ran to its result screen and the game closed.
#include <cstdio>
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

constexpr Spot kFirstCell{80, 471};  // the difficulty label of the chart grid's first cell
constexpr ColourRange kLunaticPurple{{{120, 0, 200}}, {{220, 110, 255}}};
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

// Down steps the sort order once per press; level descending puts the LUNATIC chart in the first cell.
bool sortByLevelDescending(GameProcess& game, const VirtualDisplay& display) {
  for (int press = 0; press < 12; ++press) {
    if (pixelIs(display, kFirstCell, kLunaticPurple)) return true;
    const auto before = display.pixels(kFirstCell.x, kFirstCell.y, 1, 1);
    if (!game.pressKey("Down", 100)) return false;
    waitUntil([&] { return display.pixels(kFirstCell.x, kFirstCell.y, 1, 1) != before; }, std::chrono::seconds(5));
  }
  return pixelIs(display, kFirstCell, kLunaticPurple);
}

// A tap on the first cell selects its chart.
bool selectFirstCell(GameProcess& game) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const bool tapped = game.holdButton(kFirstCell.x, kFirstCell.y);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  return game.releaseButton() && tapped;
}

int fail(const char* step) {
  std::printf("autoplay failed: %s\n", step);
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
  VirtualDisplay display;
  if (!display.ready()) return fail("no X server");
  const char* alsaConfig = std::getenv("ALSA_CONFIG_PATH");
  GameProcess game(argv[1], display, play.string(),
                   {std::string("ALSA_CONFIG_PATH=") + (alsaConfig != nullptr ? alsaConfig : "")});
  const MenuSteps steps(game, display);
  if (!steps.enterSelect()) return fail("the music select screen");
  if (!sortByLevelDescending(game, display) || !selectFirstCell(game)) return fail("the chart");
  if (!steps.decide()) return fail("the decide button");
  if (!waitUntil([&] { return countOf(game.log(), kPlayEnd) > 0; }, kPlayLimit)) return fail("the play's end");
  if (!waitUntil([&] { return steps.resultShown(); }) || !steps.leaveResult()) return fail("the result screen");
  waitUntil([&] { return countOf(game.log(), kSelectEnter) > 1; });
  return game.closeWindowAndWait() == 0 ? 0 : fail("the game's exit");
}
