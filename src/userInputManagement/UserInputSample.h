// One recorded input of a slot's history: window pixels, kit milliseconds and the slot state it had.
#pragma once

#include <cstdint>

namespace userInputManagement {

struct UserInputSample {
  static constexpr std::int32_t kNoTime = -1000;

  std::int32_t x = -1;
  std::int32_t y = -1;
  std::int32_t time = kNoTime;
  std::int32_t state = 0;
};

}  // namespace userInputManagement
