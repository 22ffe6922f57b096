/*
 * Keeps twelve judgement slots and a ring of 50 touch effects that the judge writes and the
 * display thread draws. setJudge picks a slot from the player, the top flag and the note's x
 * column and overwrites it; a hit also takes the next touch effect of the ring. Each frame, draw
 * shows every active slot as a widening word with its combo below, and every active touch effect
 * growing and then fading. An entry whose 500 ms have passed is marked inactive while it is drawn.
 */
#include "playmode/CJudgeShow.h"

#include "platform/kit/KitDraw.h"
#include "playmode/PlayerColourSides.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"

namespace playmode {

namespace {

constexpr std::int32_t kJust = 0;
constexpr std::int32_t kGreat = 1;
constexpr std::int32_t kGood = 2;
constexpr std::int32_t kMiss = 3;
constexpr std::int32_t kNoKind = 4;
// A time far before any play time, given to entries that have nothing to show.
constexpr std::int32_t kNoTime = -100000;
constexpr std::int32_t kLife = 500;  // judgements and touch effects, milliseconds

// Judgement places (centre x, top y): player 1's lane notes, its top notes, then the same for player 2. A note
// goes to the left place below x 279, the right one from x 440, else the middle one.
struct Place {
  int x;
  int y;
};
// The index is (top ? 3 : 0) + column + (player 2 ? 6 : 0), and kPlaces and fSlots share it; for
// example, player 2's top note at x 500 is in column 2, giving index 11 and place (600, 479).
constexpr Place kPlaces[] = {{198, 954}, {359, 954}, {519, 954}, {118, 736}, {359, 736}, {600, 736},
                             {198, 261}, {359, 261}, {519, 261}, {118, 479}, {359, 479}, {600, 479}};
constexpr std::int32_t kMiddleFromX = 279;
constexpr std::int32_t kRightFromX = 440;
constexpr int kTopPlaces = 3;
constexpr int kPlayer2Places = 6;

// A judgement word widens from its start half-width over 38 ms, narrows until 84 ms and then stays.
struct Widening {
  int start;
  int peak;
  int rest;
};
constexpr Widening kJustWidening{23, 38, 32};
constexpr Widening kGreatWidening{34, 49, 43};
constexpr Widening kGoodWidening{30, 45, 39};
constexpr int kWordHeight = 24;
constexpr int kComboBelowTop = 25;
constexpr int kMissHalfWidth = 32;

// A touch effect grows to 64 px around the note over 250 ms, then fades out until 500 ms.
constexpr std::int32_t kEffectGrowth = 250;
constexpr int kEffectHalfSize = 64;
constexpr int kOpaque = 255;

// Grows by 15 px over 38 ms, then shrinks from the peak by up to 6 px until 84 ms. For JUST at d
// 20: 300 / 38 = 7, plus 23 gives 30. At d 60: 38 - 360 / 84 = 34. From 84 on it is 32.
int halfWidth(const Widening& widening, std::int32_t d) {
  if (d < 38) {
    return d * 15 / 38 + widening.start;
  }
  return d < 84 ? widening.peak - d * 6 / 84 : widening.rest;
}

// The JUST combo moves left with its digits; the others stay 5 px left of the centre.
constexpr int kComboOffset = 5;
// The offset is 5 below 10, 9 below 100, 13 below 1000 and 17 beyond; combo 123 starts 13 px left
// of the place's centre.
int justComboOffset(std::int32_t combo) { return combo < 10 ? kComboOffset : combo < 100 ? 9 : combo < 1000 ? 13 : 17; }

}  // namespace

CJudgeShow& CJudgeShow::getInstance() {
  static CJudgeShow instance;
  return instance;
}

// Every entry starts with the no-time marker, and touch effects start with no image.
CJudgeShow::CJudgeShow() {
  writeDebugLog("call constructor CJS\n");
  for (TouchEffect& effect : fTouchEffects) {
    effect.time = kNoTime;
    effect.image = -1;
  }
  for (JudgeSlot& slot : fSlots) {
    slot.time = kNoTime;
    slot.kind = kNoKind;
  }
  fComboColour = MakeColorValue(255, 255, 255);
  writeDebugLog("end constructor CJ\n");
}

// loadScaledImages reports success as a bool, and that is turned into this method's 0 or 1.
int CJudgeShow::graphicInitialize() {
  return loadScaledImages({{"vostel/JudgeJust.png", &fJustImage},
                           {"vostel/JudgeGreat.png", &fGreatImage},
                           {"vostel/JudgeGood.png", &fGoodImage},
                           {"vostel/JudgeMiss.png", &fMissImage},
                           {"vostel/JudgeJustLight.png", &fJustLightImage},
                           {"vostel/effect_red_128.png", &fRedEffectImage},
                           {"vostel/effect_blue_128.png", &fBlueEffectImage}})
             ? 0
             : 1;
}

// Takes player 1's colour from g_player1Blue, so it must run after the colour sides of the play
// are chosen.
void CJudgeShow::reset() {
  for (TouchEffect& effect : fTouchEffects) {
    effect.active = false;
    effect.time = kNoTime;
  }
  for (JudgeSlot& slot : fSlots) {
    slot.active = false;
    slot.time = kNoTime;
    slot.kind = kNoKind;
  }
  fRingIndex = 0;
  fColourOf1P = g_player1Blue;
}

void CJudgeShow::setJudge(std::int32_t x, std::int32_t y, bool isTop, std::int32_t kind, std::int32_t time,
                          std::int32_t combo, std::int32_t player) {
  // The bounds belong to the higher column: x 279 is the middle, x 440 the right.
  const int column = x >= kRightFromX ? 2 : x >= kMiddleFromX ? 1 : 0;
  // One slot per place, so a new judgement there replaces the one still showing and restarts its
  // 500 ms.
  JudgeSlot& slot = fSlots[static_cast<std::size_t>((isTop ? kTopPlaces : 0) + column +
                                                    (player == 2 ? kPlayer2Places : 0))];
  slot.time = time;
  slot.kind = kind;
  slot.combo = combo;
  slot.active = true;
  // A MISS shows only its word; it starts no touch effect.
  if (kind == kMiss) {
    return;
  }
  // Once 50 hits are in use, the next one overwrites the oldest entry, which may still be showing
  // if all 50 came within 500 ms.
  TouchEffect& effect = fTouchEffects[static_cast<std::size_t>(fRingIndex)];
  effect.x = x;
  effect.y = y;
  effect.time = time;
  effect.image = touchEffectImage(player);
  effect.active = true;
  fRingIndex = (fRingIndex + 1) % kTouchEffectCount;
}

// Player 1's effects in player 1's colour, player 2's in the other.
int CJudgeShow::touchEffectImage(std::int32_t player) const {
  // Blue for player 1 when player 1 is blue, and for player 2 when player 1 is red; with
  // fColourOf1P 0 and player 2, false == false gives blue.
  const bool blue = (player == 1) == (fColourOf1P == 1);
  return blue ? fBlueEffectImage : fRedEffectImage;
}

void CJudgeShow::draw(std::int32_t now) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    drawSlot(slot, now);
  }
  for (TouchEffect& effect : fTouchEffects) {
    drawTouchEffect(effect, now);
  }
}

void CJudgeShow::drawSlot(int index, std::int32_t now) {
  JudgeSlot& slot = fSlots[static_cast<std::size_t>(index)];
  if (!slot.active) {
    return;
  }
  const std::int32_t d = now - slot.time;
  if (d >= kLife) {
    slot.active = false;
    return;
  }
  const Place& place = kPlaces[index];
  const std::int32_t kind = slot.kind;
  if (kind == kMiss) {
    drawScaledImage(place.x - kMissHalfWidth, place.y, fMissImage, 1);
    return;
  }
  // Any other kind, such as the no-kind marker, draws nothing.
  if (kind != kJust && kind != kGreat && kind != kGood) {
    return;
  }
  const Widening& widening = kind == kJust ? kJustWidening : kind == kGreat ? kGreatWidening : kGoodWidening;
  const int image = kind == kJust ? fJustImage : kind == kGreat ? fGreatImage : fGoodImage;
  const int w = halfWidth(widening, d);
  drawScaledImageStretched(place.x - w, place.y, place.x + w, place.y + kWordHeight, image, 1);
  const std::int32_t combo = slot.combo;
  const int offset = kind == kJust ? justComboOffset(combo) : kComboOffset;
  drawScaledFormatText(place.x - offset, place.y + kComboBelowTop, fComboColour, "%d", combo);
}

void CJudgeShow::drawTouchEffect(TouchEffect& effect, std::int32_t now) {
  if (!effect.active) {
    return;
  }
  const std::int32_t d = now - effect.time;
  if (d > kLife) {
    effect.active = false;
    return;
  }
  const bool growing = d < kEffectGrowth;
  // At d 125 the scale is 0.5, so the effect spans 32 px on each side of the note.
  const double scale = growing ? static_cast<double>(d) / kEffectGrowth : 1.0;
  const int half = static_cast<int>(kEffectHalfSize * scale);
  const std::int32_t x = effect.x;
  const std::int32_t y = effect.y;
  // Opaque while growing, then alpha 505 - d: 255 at 250 ms, 105 at 400 ms, 5 at 500 ms.
  SetDrawBlend(kBlendAlpha, growing ? kOpaque : kOpaque + kEffectGrowth - d);
  drawScaledImageStretched(x - half, y - half, x + half, y + half, effect.image, 1);
  SetDrawBlend(kBlendAlpha, kOpaque);
}

}  // namespace playmode
