// Drives one whole play on the calling thread in virtual time: the driver's preparation, then the judge's and the
// auto player's ticks every 5 ms (after a hook that may hand touches to the kit) and a display frame every
// 1000/60 ms, each with the virtual clock's time, until the display ends the play; then the result screen (left by a
// mouse click at once), the save and the freeing of the notes. Every play starts at the same reading of the clock and nothing else runs, so the same
// chart and seed give the same frames, to the draw command.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playmode/CDisplay.h"

struct SteppedPlay {
  int prepareResult = -1;  // the driver's preparation; the play ran only when 0
  int result = -1;         // the driver's result after the notes were freed
  playmode::CDisplay::FrameStep lastStep = playmode::CDisplay::FrameStep::kGoOn;
  int frames = 0;
  std::int32_t lastElapsed = 0;          // play time of the last frame
  std::vector<std::string> drawTrace;  // every draw command, "frame <n>" after each frame's
};

class PlayStepper {
 public:
  // Called with frame -1 once the play clock is set, then after every frame with its number, its play time and
  // its draw commands.
  using FrameHook =
      std::function<void(int frame, std::int32_t elapsed, const std::vector<std::string>& frameLines)>;
  // Called at every step of at most 5 ms, with its play time, before the judge's and the auto player's ticks.
  using StepHook = std::function<void(std::int32_t elapsed)>;

  static SteppedPlay play(std::int32_t musicalScoreId, unsigned int seed, const FrameHook& afterFrame = {},
                          const StepHook& beforeTicks = {});
};
