// Flashes the side wall where a note bounces; the note objects report every reflection.
#pragma once

#include <cstdint>

#include "playmode/object/IReflecEffect.h"

namespace playmode {

class CReflecEffect : public object::IReflecEffect {
 public:
  static CReflecEffect& getInstance();

  bool graphicInitialize();
  // Per play, with the colour of player 1: no flash shown.
  void reset(std::int32_t colourOfPlayer1);
  // A note of that player bounced at (x, y) at that play time. True.
  bool setEffect(int x, int y, int elapsed, int player) override;
  // Once per frame, with the play time.
  void draw(std::int32_t elapsed);

 private:
  CReflecEffect() = default;
};

}  // namespace playmode
