// The widening band over a side that ended its play with a full combo.
#pragma once

#include <cstdint>

namespace playmode {

class CFullComboDisplay {
 public:
  static CFullComboDisplay& getInstance();

  bool graphicInitialize();
  // Per play, with the colour of player 1: no band shown.
  void reset(std::int32_t colourOfPlayer1);
  // Starts the band of that player at that play time.
  void show(std::int32_t elapsed, std::int32_t player);
  // Once per frame, with the play time.
  void draw(std::int32_t elapsed);

 private:
  CFullComboDisplay() = default;
};

}  // namespace playmode
