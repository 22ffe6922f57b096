// The JR gauge of each player: filled by judgements, emptied by throws, drawn every frame.
#pragma once

#include <array>
#include <cstdint>

namespace playmode::playData {

class CJrGauge {
 public:
  // The pair, player 1's first.
  static std::array<CJrGauge, 2>& getInstance();

  // 0 ready.
  static int graphicInitialize();
  // Per play: both gauges empty.
  static int reset(std::int32_t noteCount);
  // Judge's mutex: the gain of one judgement kind of this gauge's side.
  void addByJudge(std::int32_t kind);
  // Judge's mutex: a throw by that player; false when its gauge cannot pay for it.
  static bool useJr(std::int32_t player);
  void draw();

  std::int32_t fPlayer = 1;
  std::int32_t fValue = 0;
};

}  // namespace playmode::playData
