// The JR gauge of each player: filled by the judgements of its side (misses included), emptied by 100 for every
// throw its player makes, drawn every frame as five segments of 100 points with a pulsing light over full ones.
//
// Threads: the judge changes the value under its mutex; the display thread draws it, reading it whole.
#pragma once

#include <array>
#include <cstdint>

#include "playmode/object/RelaxedAtomic.h"

namespace playmode::playData {

class CJrGauge {
 public:
  static constexpr std::int32_t kMaxValue = 500;
  static constexpr std::int32_t kThrowCost = 100;

  // The pair, player 1's first.
  static std::array<CJrGauge, 2>& getInstance();

  // Main thread, at start-up: the frame, both fills and the light. 0; 1 at the first image that cannot be loaded.
  static int graphicInitialize();
  // Per play, before the threads start: both gauges empty, in the colours of the play, gaining by the note count.
  static int reset(std::int32_t noteCount);
  // Judge's mutex: the gain of one judgement kind of this gauge's side (0 JUST to 3 MISS), capped at 500.
  void addByJudge(std::int32_t kind);
  // Judge's mutex: a throw by that player (1; any other value is player 2) costs 100; false when the gauge holds
  // less, and then nothing changes.
  static bool useJr(std::int32_t player);
  // Display thread, once per frame with the kit's milliseconds, which drive the light's pulse.
  void draw(std::int32_t now);

  std::int32_t getValue() const { return fValue; }

  explicit CJrGauge(std::int32_t player);
  CJrGauge(const CJrGauge&) = delete;
  CJrGauge& operator=(const CJrGauge&) = delete;

 private:
  void preparePlayer(std::int32_t frameY, std::int32_t colour, std::int32_t noteCount);
  void drawSegment(int segment, std::int32_t rest, int fillImage, int lightImage) const;

  std::int32_t fPlayer;
  object::RelaxedAtomic<std::int32_t> fValue{0};
  std::int32_t fColour = 0;     // 1 blue, 0 red
  std::int32_t fGainLevel = 0;  // 0 up to 200 notes, 1 up to 400, 2 above
  std::int32_t fFrameY = 0;
  std::int32_t fPulse = 0;  // the light's alpha offset of the current frame
};

}  // namespace playmode::playData
