// The real game with OUTPUT_PLAY and AUTO on, a play of the first demo chart left with Esc. Through the exclusive
// sound output (ALSA's null device, which needs no sound card) the recording is written beside the chart's music all
// the same; where the game plays through the kit's sound instead (a card that cannot be opened), nothing is recorded
// and the play ends in the message that says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/MenuSteps.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace menuSteps;

constexpr const char* kNoRecording = "ErrMes:プレイ時の音が出力できませんでした";

// The recordings below the chart folder.
std::vector<fs::path> recordings() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator("data")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("output_") && entry.path().extension() == ".wav") found.push_back(entry.path());
  }
  return found;
}

TEST(OutputPlay, APlayLeftWithEscIsRecordedByTheExclusiveOutputAndTheKitsSoundSaysItCannotRecord) {
  const struct {
    const char* name;
    const char* soundDevice;
    bool recorded;
  } cases[] = {
      {"exclusive output", "null", true},
      // ALSA numbers at most 32 cards (0 to 31): no machine has a card 31 with nothing before it.
      {"the kit's sound", "hw:31,0", false},
  };
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkingFolder folder;
    fs::copy(VK_GAME_FOLDER, ".", fs::copy_options::recursive);
    ScopedWorkingFolder::write("set.ini", "AUTO 1\r\nOUTPUT_PLAY 1\r\n");
    ScopedWorkingFolder::write("program.ini",
                               ScopedWorkingFolder::read("program.ini") + "SOUND_DEVICE=" + c.soundDevice + "\n");
    GameProcess game(VK_GAME_BINARY, display, ".", {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.started());
    const MenuSteps steps(game, display);
    ASSERT_TRUE(steps.enterSelect()) << game.log();
    ASSERT_TRUE(steps.decide()) << game.log();
    ASSERT_TRUE(waitUntil([&] { return countOf(game.log(), kPlayStart) > 0; })) << game.log();

    const auto ended = [&] { return countOf(game.log(), kPlayExit) > 0; };
    const auto toldNoRecording = [&] { return countOf(game.log(), kNoRecording) > 0; };
    ASSERT_TRUE(steps.holdKeyUntil("Escape", [&] { return ended() || toldNoRecording(); })) << game.log();
    if (!c.recorded) {
      // The message waits for a key before the play ends.
      ASSERT_TRUE(toldNoRecording()) << game.log();
      ASSERT_TRUE(game.pressUntilLogGrows("space")) << game.log();
    }
    ASSERT_TRUE(waitUntil(ended)) << game.log();
    EXPECT_EQ(game.closeWindowAndWait(), 0);

    const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
    EXPECT_EQ(log.find(kNoRecording) == std::string::npos, c.recorded) << log;
    const std::vector<fs::path> written = recordings();
    ASSERT_EQ(written.size(), c.recorded ? 1u : 0u) << log;
    if (c.recorded) {
      EXPECT_EQ(ScopedWorkingFolder::read(written[0]).substr(0, 4), "RIFF");
    }
  }
}

}  // namespace
