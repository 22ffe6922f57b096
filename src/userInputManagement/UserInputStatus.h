// One input slot as a screen's listener sees it: slot 0 is the mouse, the others the touch points of the last batch.
// x and y are logical units while a listener runs; the down position, velocity and flick vector are window pixels.
#pragma once

#include <cstdint>

namespace userInputManagement {

struct UserInputStatus {
  static constexpr std::int32_t kNone = 0;
  static constexpr std::int32_t kDown = 1;
  static constexpr std::int32_t kMove = 2;
  static constexpr std::int32_t kUp = 3;

  bool active = false;  // the slot holds an input of the last notification
  std::int32_t x = -1;
  std::int32_t y = -1;
  std::int32_t state = kNone;
  std::int32_t downTime = -1000;  // GetNowMilliseconds of the slot's last down
  std::int32_t downX = -1;
  std::int32_t downY = -1;
  std::int32_t vx = 0;  // pixels per second
  std::int32_t vy = 0;
  std::int32_t flickVx = 0;  // the strongest of the last five velocities
  std::int32_t flickVy = 0;
  bool fromMouse = true;
};

}  // namespace userInputManagement
