// One entry of a music select display's button-action list: a button of the button manager and what the screen
// does when that button takes a touch. The chart list and the settings overlay each keep one list.
#pragma once

#include <cstdint>

namespace musicSelect {

struct ButtonAction {
  // The action codes the screen carries out; any other code does nothing.
  static constexpr std::int32_t kGoToMenu = 1;
  static constexpr std::int32_t kDecide = 2;
  static constexpr std::int32_t kCloseOverlay = 3;
  static constexpr std::int32_t kOpenOverlay = 4;
  static constexpr std::int32_t kFullScreen = 5;  // runtime FULLSCREEN := the switch's state
  static constexpr std::int32_t kOutputPlay = 6;  // runtime OUTPUT_PLAY := the switch's state
  static constexpr std::int32_t kAuto = 7;        // runtime AUTO := the switch's state
  static constexpr std::int32_t kSort = 8;        // apply the sort pull-down's selection

  std::int32_t buttonId;  // as the button manager gave it
  std::int32_t action;
};

}  // namespace musicSelect
