#include "playmode/CFullComboDisplay.h"

#include "platform/kit/KitDraw.h"
#include "utility/ScaledDrawing.h"

namespace playmode {

namespace {

constexpr double kHalfTurn = 3.1415;
// The band opens from the middle (x 359) to 100 px over 100 ms while it fades in, then widens by 50 px more on each
// side while it fades out until 1000 ms.
constexpr std::int32_t kOpening = 100;
constexpr std::int32_t kLife = 1000;
constexpr int kMiddleX = 359;
constexpr int kOpenHalfWidth = 50;
constexpr int kOpaque = 255;
// Player 1's band spans the lower half of the field, player 2's the upper half; the whole band is drawn too.
constexpr int kBandTop1P = 607;
constexpr int kBandBottom1P = 1050;
constexpr int kBandTop2P = 165;
constexpr int kBandBottom2P = 607;
constexpr int kWholeBandX = 19;
constexpr int kWholeBandY1P = 650;
constexpr int kWholeBandY2P = 165;

}  // namespace

CFullComboDisplay& CFullComboDisplay::getInstance() {
  static CFullComboDisplay instance;
  return instance;
}

bool CFullComboDisplay::graphicInitialize() {
  fRedBand = loadScaledImage("vostel/FullCombo_back_red.png");
  fBlueBand = loadScaledImage("vostel/FullCombo_back_blue.png");
  if (fRedBand == -1 || fBlueBand == -1 || getLogicalImageSize(fRedBand, &fBandWidth, &fBandHeight) != 0) {
    return false;
  }
  // With alpha, like the loaded band: the turned copy lets the field show through where the band does.
  SetImageCreateOptionA(1);
  SetImageCreateOptionB(1);
  fBand2P = makeScaledScreen(fBandWidth, fBandHeight);
  SetImageCreateOptionA(0);
  SetImageCreateOptionB(0);
  return fBand2P != -1;
}

void CFullComboDisplay::reset(std::int32_t colourOfPlayer1) {
  fColourOf1P = colourOfPlayer1;
  fColourOf2P = colourOfPlayer1 == 1 ? 0 : 1;
  fBand1P = fColourOf1P == 1 ? fBlueBand : fRedBand;
  // Cleared first: the colours change from play to play, and the band is partly transparent.
  if (SetDrawScreen(fBand2P) == 0) {
    ClearDrawTarget();
    drawScaledImageRotated(fBandWidth / 2, fBandHeight / 2, 1.0, kHalfTurn, fColourOf2P == 1 ? fBlueBand : fRedBand);
    SetDrawScreen(kBackScreen);
  }
  for (Show& show : fShows) {
    show.active = false;
  }
}

void CFullComboDisplay::show(std::int32_t elapsed, std::int32_t player) {
  fRingIndex = (fRingIndex + 1) % static_cast<int>(fShows.size());
  fShows[static_cast<std::size_t>(fRingIndex)] = {elapsed, player, true};
}

void CFullComboDisplay::draw(std::int32_t elapsed) {
  for (const Show& show : fShows) {
    const std::int32_t d = elapsed - show.startTime;
    if (show.active && d < kLife) {
      drawShow(show, d);
    }
  }
}

void CFullComboDisplay::drawShow(const Show& show, std::int32_t d) const {
  int alpha = 0;
  int left = 0;
  int right = 0;
  if (d < kOpening) {
    alpha = d * kOpaque / kOpening;
    left = kMiddleX - d * kOpenHalfWidth / kOpening;
    right = kMiddleX + d * kOpenHalfWidth / kOpening;
  } else {
    const std::int32_t widening = (d - kOpening) * kOpenHalfWidth / (kLife - kOpening);
    alpha = kOpaque - (d - kOpening) * kOpaque / (kLife - kOpening);
    left = kMiddleX - kOpenHalfWidth - widening;
    right = kMiddleX + kOpenHalfWidth + widening;
  }
  const bool player1 = show.player == 1;
  SetDrawBlend(kBlendAlpha, alpha);
  drawScaledImageStretched(left, player1 ? kBandTop1P : kBandTop2P, right, player1 ? kBandBottom1P : kBandBottom2P,
                           player1 ? fBand1P : fBand2P, 1);
  drawScaledImage(kWholeBandX, player1 ? kWholeBandY1P : kWholeBandY2P, player1 ? fBand1P : fBand2P, 1);
  SetDrawBlend(kBlendAlpha, kOpaque);
}

}  // namespace playmode
