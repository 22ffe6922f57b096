// One touch point as the touch reader hands it to its consumers (and as the auto player builds it for the judge).
// Positions are client pixels of the main window, or logical units where a caller says so.
#pragma once

#include <cstdint>

struct TouchRecord {
  static constexpr std::int32_t kDown = 1;
  static constexpr std::int32_t kMove = 2;
  static constexpr std::int32_t kUp = 4;
  static constexpr std::int32_t kNone = 0;

  bool active = false;  // the record holds a point of the last batch
  std::int32_t x = -1;
  std::int32_t y = -1;
  std::int32_t state = kUp;       // 1 down, 2 move, 4 up, 0 none of these
  std::int32_t downTime = -1000;  // GetNowMilliseconds at the batch that brought the down
  std::int32_t downX = -1;
  std::int32_t downY = -1;
};
