#include "playmode/CReflecEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/KitDraw.h"
#include "utility/ScaledDrawing.h"

namespace playmode {

namespace {

constexpr std::int32_t kNoTime = -100000;
// Walls and rows, logical units: the left wall's flashes grow rightward from x 19, the right wall's leftward from
// x 699; a bounce right of the middle (x 359) is on the right wall.
constexpr int kLeftWallX = 19;
constexpr int kRightWallX = 699;
constexpr int kMiddleX = 359;
constexpr int kRowY[] = {249, 339, 427, 517, 607, 697, 787, 876, 966};
// A flash grows out of the wall to 48 x 96 over 38 ms, stays until 84 ms, then shrinks to half and fades out until
// 300 ms.
constexpr std::int32_t kGrowth = 38;
constexpr std::int32_t kHoldEnd = 84;
constexpr std::int32_t kLife = 300;
constexpr int kFlashWidth = 48;
constexpr int kFlashHeight = 96;
constexpr int kOpaque = 255;

// The row of a bounce at y: rows are about 45 px apart from y 249, rounded to the nearest and kept on the wall.
int rowOf(int y) {
  const double halfRows = std::trunc((10.0 * y - 3830.0) / 449.0 + 3.5);
  return static_cast<int>(std::clamp(std::trunc(halfRows / 2), 0.0, 8.0));
}

}  // namespace

CReflecEffect& CReflecEffect::getInstance() {
  static CReflecEffect instance;
  return instance;
}

CReflecEffect::CReflecEffect() { clear(); }

bool CReflecEffect::graphicInitialize() {
  return loadScaledImages({{"vostel/reflecEffect_red_left.png", &fRedLeftImage},
                           {"vostel/reflecEffect_blue_left.png", &fBlueLeftImage},
                           {"vostel/reflecEffect_red_right.png", &fRedRightImage},
                           {"vostel/reflecEffect_blue_right.png", &fBlueRightImage}});
}

void CReflecEffect::reset(std::int32_t colourOfPlayer1) {
  fColourOf1P = colourOfPlayer1;
  fColourOf2P = colourOfPlayer1 == 1 ? 0 : 1;
  clear();
}

void CReflecEffect::clear() {
  std::lock_guard lock(fFlashesMutex);
  for (Flash& flash : fFlashes) {
    flash = {kNoTime, -1, false};
  }
}

bool CReflecEffect::setEffect(int x, int y, int elapsed, int player) {
  const bool rightWall = x > kMiddleX;
  const Flash flash{elapsed, flashImage(rightWall, player), true};
  std::lock_guard lock(fFlashesMutex);
  fFlashes[static_cast<std::size_t>((rightWall ? kRows : 0) + rowOf(y))] = flash;
  return true;
}

int CReflecEffect::flashImage(bool rightWall, std::int32_t player) const {
  const bool blue = (player == 1 ? fColourOf1P : fColourOf2P) == 1;
  if (rightWall) {
    return blue ? fBlueRightImage : fRedRightImage;
  }
  return blue ? fBlueLeftImage : fRedLeftImage;
}

CReflecEffect::Flashes CReflecEffect::takeShownFlashes(std::int32_t elapsed) {
  std::lock_guard lock(fFlashesMutex);
  for (Flash& flash : fFlashes) {
    if (flash.active && elapsed - flash.time >= kLife) {
      flash.active = false;
    }
  }
  return fFlashes;
}

void CReflecEffect::draw(std::int32_t elapsed) {
  const Flashes flashes = takeShownFlashes(elapsed);
  bool drawn = false;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Flash& flash = flashes[static_cast<std::size_t>(slot)];
    if (flash.active) {
      drawFlash(slot, flash, elapsed - flash.time);
      drawn = true;
    }
  }
  if (drawn) {
    SetDrawBlend(kBlendAlpha, kOpaque);
  }
}

void CReflecEffect::drawFlash(int slot, const Flash& flash, std::int32_t d) const {
  double scale = 1.0;
  int alpha = kOpaque;
  if (d < kGrowth) {
    scale = static_cast<double>(d) / kGrowth;
  } else if (d >= kHoldEnd) {
    scale = 1.0 - 0.5 * (d - kHoldEnd) / (kLife - kHoldEnd);
    alpha = static_cast<int>(kOpaque - static_cast<double>(d - kHoldEnd) * kOpaque / (kLife - kHoldEnd));
  }
  const int a = static_cast<int>(kFlashWidth * scale);
  const int b = static_cast<int>(kFlashHeight * scale);
  const bool rightWall = slot >= kRows;
  const int x = rightWall ? kRightWallX - a : kLeftWallX;
  const int top = kRowY[slot % kRows] - a;
  SetDrawBlend(kBlendAlpha, alpha);
  drawScaledImageStretched(x, top, x + a, top + b, flash.image, 1);
}

}  // namespace playmode
