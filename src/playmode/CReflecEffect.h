// Flashes the side wall where a note bounces: nine rows on each wall, each showing its latest bounce for 300 ms,
// in the colour of the note's player. The note objects report every reflection through IReflecEffect.
//
// Threads: notes report bounces on the display thread while it moves them, and on the thread that judged a gold note
// (judge, touch or auto player) when the notes it launches start past a wall; the display thread draws. The flashes
// are handed over under a lock of their own, which is taken last: no other lock is taken while it is held.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "playmode/object/IReflecEffect.h"

namespace playmode {

class CReflecEffect : public object::IReflecEffect {
 public:
  static CReflecEffect& getInstance();

  // Main thread, at start-up: the four flash images. False when one cannot be loaded.
  bool graphicInitialize();
  // Per play, with the colour of player 1 (1 blue, 0 red): no flash shown.
  void reset(std::int32_t colourOfPlayer1);
  // Any play thread. A note of that player bounced at (x, y) (logical units) at that play time: the row of y on the
  // wall of x flashes. True.
  bool setEffect(int x, int y, int elapsed, int player) override;
  // Display thread, once per frame, with the play time.
  void draw(std::int32_t elapsed);

 private:
  static constexpr int kRows = 9;
  static constexpr int kSlotCount = 2 * kRows;  // the left wall's rows, then the right wall's

  struct Flash {
    std::int32_t time;
    int image;
    bool active;
  };

  using Flashes = std::array<Flash, kSlotCount>;

  CReflecEffect();
  void clear();
  int flashImage(bool rightWall, std::int32_t player) const;
  // The flashes still shown at that play time; those that have ended are put out.
  Flashes takeShownFlashes(std::int32_t elapsed);
  void drawFlash(int slot, const Flash& flash, std::int32_t d) const;

  std::mutex fFlashesMutex;  // guards fFlashes
  Flashes fFlashes{};
  std::int32_t fColourOf1P = 0;
  std::int32_t fColourOf2P = 1;
  int fRedLeftImage = -1;
  int fBlueLeftImage = -1;
  int fRedRightImage = -1;
  int fBlueRightImage = -1;
};

}  // namespace playmode
