// Shows each judgement of a play at a fixed place of its side, with the combo, and a touch effect where the note
// was hit. Twelve places: per side, three for lane notes and three for top notes, chosen by the note's x.
//
// Threads: the judge writes judgements under its mutex; the display thread draws them. Every field of an entry is
// one value written whole, so a frame drawn while an entry is written shows at worst a mix of the two.
#pragma once

#include <array>
#include <cstdint>

#include "playmode/object/RelaxedAtomic.h"

namespace playmode {

class CJudgeShow {
 public:
  static CJudgeShow& getInstance();

  // Main thread, at start-up. 0; 1 at the first image that cannot be loaded.
  int graphicInitialize();
  // Per play, before the threads start: nothing shown, touch effects in the colours of the play.
  void reset();
  // Judge's mutex: one judgement (0 JUST to 3 MISS) of a note at (x, y) (logical units) at the kit's millisecond
  // `time`, with the player's combo after it. A hit also starts a touch effect at (x, y).
  void setJudge(std::int32_t x, std::int32_t y, bool isTop, std::int32_t kind, std::int32_t time, std::int32_t combo,
                std::int32_t player);
  // Display thread, once per frame with the kit's milliseconds: judgements for 500 ms, touch effects for 500 ms.
  void draw(std::int32_t now);

 private:
  static constexpr int kTouchEffectCount = 50;
  static constexpr int kSlotCount = 12;
  template <typename T>
  using Shared = object::RelaxedAtomic<T>;

  struct TouchEffect {
    Shared<std::int32_t> x;
    Shared<std::int32_t> y;
    Shared<std::int32_t> time;
    Shared<int> image;
    Shared<bool> active;
  };
  struct JudgeSlot {
    Shared<std::int32_t> time;
    Shared<std::int32_t> kind;
    Shared<std::int32_t> combo;
    Shared<bool> active;
  };

  CJudgeShow();
  void drawSlot(int slot, std::int32_t now);
  void drawTouchEffect(TouchEffect& effect, std::int32_t now);
  int touchEffectImage(std::int32_t player) const;

  std::array<TouchEffect, kTouchEffectCount> fTouchEffects;
  std::array<JudgeSlot, kSlotCount> fSlots;
  unsigned int fComboColour = 0;
  int fRingIndex = 0;             // next touch effect; written under the judge's mutex only
  std::int32_t fColourOf1P = 0;  // 1 blue, 0 red
  int fJustImage = -1;
  int fGreatImage = -1;
  int fGoodImage = -1;
  int fMissImage = -1;
  int fJustLightImage = -1;
  int fRedEffectImage = -1;
  int fBlueEffectImage = -1;
};

}  // namespace playmode
