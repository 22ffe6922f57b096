// One entry of a menu display's button-action list: which button (its id from the button manager) triggers which
// action of the music select screen. Each display keeps its list in the order it registered its buttons.
#pragma once

#include <cstdint>

namespace musicSelect {

struct ButtonAction {
  std::int32_t buttonId;
  std::int32_t actionCode;  // 1 to 8

  bool operator==(const ButtonAction&) const = default;
};

}  // namespace musicSelect
