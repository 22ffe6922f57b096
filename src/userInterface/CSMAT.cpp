/*
 * Keeps the shared touch mark's position and press state in atomics: followInput writes them from
 * input, and the static draw reads them through g_touchMark, drawing nothing until a screen
 * publishes that pointer. Opacity rises linearly over 200 ms from the press and falls over 200 ms
 * from the release, after which nothing is drawn.
 */
#include "userInterface/CSMAT.h"

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"

namespace userInterface {

std::atomic<CSMAT*> g_touchMark{nullptr};

namespace {

constexpr int kFadeMilliseconds = 200;
constexpr int kOpaque = 255;
constexpr int kHalfSize = 40;  // the image is drawn centred on the point
constexpr int kDown = 1;
constexpr int kMove = 2;

int fadeInOpacity(long long sincePress) {
  // Linear ramp, clamped at full: 50 ms after the press gives 50 * 255 / 200 = 63.
  return sincePress >= kFadeMilliseconds ? kOpaque : static_cast<int>(sincePress * kOpaque / kFadeMilliseconds);
}

}  // namespace

CSMAT::CSMAT() {
  writeDebugLog("[04]call constructor CSMAT\n");
  writeDebugLog("[04]end constructor CSMAT\n");
}

CSMAT::~CSMAT() {
  writeDebugLog("[04]call destructor CSMAT\n");
  writeDebugLog("[04]end destructor CSMAT\n");
}

CSMAT& CSMAT::getInstance() {
  static CSMAT instance;
  return instance;
}

void CSMAT::draw() {
  const CSMAT* mark = g_touchMark.load();
  if (mark != nullptr) mark->drawAt(GetNowMilliseconds());
}

void CSMAT::drawAt(long long now) const {
  int opacity = kOpaque;
  if (fPressed.load()) {
    opacity = fadeInOpacity(now - fPressTime.load());
  } else {
    const long long sinceRelease = now - fReleaseTime.load();
    // The fade out is over, so nothing is drawn; the blend is still reset for later drawing.
    if (sinceRelease >= kFadeMilliseconds) {
      SetDrawBlend(kBlendAlpha, kOpaque);
      return;
    }
    // 150 ms after release gives 255 - 150 * 255 / 200 = 255 - 191 = 64.
    opacity = kOpaque - static_cast<int>(sinceRelease * kOpaque / kFadeMilliseconds);
  }
  SetDrawBlend(kBlendAlpha, opacity);
  drawScaledImage(fX.load() - kHalfSize, fY.load() - kHalfSize, fImage.load(), 1);
  // Later drawing in the frame must not inherit the mark's fade.
  SetDrawBlend(kBlendAlpha, kOpaque);
}

void CSMAT::followInput(int x, int y, int state) {
  fX.store(x);
  fY.store(y);
  if (state == kDown || state == kMove) {
    // A MOVE while already pressed keeps the first press time, so the fade in is not restarted on
    // every move.
    if (!fPressed.load()) {
      fPressTime.store(GetNowMilliseconds());
      fPressed.store(true);
    }
    return;
  }
  fReleaseTime.store(GetNowMilliseconds());
  fPressed.store(false);
}

}  // namespace userInterface
