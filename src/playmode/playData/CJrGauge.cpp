/*
 * Keeps one JR gauge per player in a function-static pair, with player 1 at index 0.
 * graphicInitialize loads the images, which both gauges share through a function-static struct.
 * reset then sets each gauge's frame y, colour, gain level and zero value for a play. During play,
 * addByJudge raises a gauge and useJr lowers it by the throw cost. draw renders the frame and as
 * many 100-point segments as the value fills.
 */
#include "playmode/playData/CJrGauge.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/KitDraw.h"
#include "playmode/PlayerColourSides.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"

namespace playmode::playData {

namespace {

// Gain per judgement kind (rows JUST, GREAT, GOOD, MISS) and gain level (columns).
constexpr std::int32_t kGain[4][3] = {{5, 4, 3}, {3, 2, 2}, {1, 1, 1}, {5, 4, 3}};
// Gain level by note count: 200 notes is level 0, 201 to 400 is level 1, more is level 2.
constexpr std::int32_t kLevel0MaxNotes = 200;
constexpr std::int32_t kLevel1MaxNotes = 400;

// Layout, logical units. Player 1's segments fill rightward from their left edges, player 2's leftward from their
// right edges.
constexpr int kFrameX = 152;
constexpr std::int32_t kFrameY1P = 874;
constexpr std::int32_t kFrameY2P = 305;
// Segments sit 10 below their frame's y.
constexpr int kSegmentBelowFrame = 10;
constexpr int kSegmentCount = 5;
constexpr int kSegmentX1P[kSegmentCount] = {166, 244, 322, 400, 478};
// Player 2's right edges, e.g. a full segment 0 spans 479 to 553.
constexpr int kSegmentX2P[kSegmentCount] = {553, 475, 397, 319, 241};
constexpr int kSegmentWidth = 74;
constexpr int kSegmentHeight = 16;
constexpr std::int32_t kSegmentPoints = 100;
// The light over a full segment pulses by up to 50 around its side's alpha, one period in about 628 ms.
constexpr double kPulseAmplitude = 50.0;
constexpr double kPulseMillisecondsPerRadian = 100.0;
// Base alphas of the light; the pulse swings them by up to 50, e.g. 105 to 205 for player 1.
constexpr int kLightAlpha1P = 155;
constexpr int kLightAlpha2P = 205;
constexpr int kOpaque = 255;

struct GaugeImages {
  int frame = -1;
  int redFill = -1;
  int blueFill = -1;
  int light = -1;
};

// Function-static, so both gauges draw with the images loaded once.
GaugeImages& images() {
  static GaugeImages shared;
  return shared;
}

}  // namespace

// The constructor only logs; reset fills in the per-play fields.
CJrGauge::CJrGauge(std::int32_t player) : fPlayer(player) {
  writeDebugLog("[10] call constructor CJG\n");
  writeDebugLog("[10] end constructor CJG\n");
}

// Built on the first call, player 1's gauge first.
std::array<CJrGauge, 2>& CJrGauge::getInstance() {
  static std::array<CJrGauge, 2> gauges{CJrGauge(1), CJrGauge(2)};
  return gauges;
}

// loadScaledImages reports success as true, which becomes 0; failure becomes 1.
int CJrGauge::graphicInitialize() {
  GaugeImages& shared = images();
  return loadScaledImages({{"vostel/JR_Gauge.png", &shared.frame},
                           {"vostel/JR_Gauge_Red.png", &shared.redFill},
                           {"vostel/JR_Gauge_Blue.png", &shared.blueFill},
                           {"vostel/LightGauge.png", &shared.light}})
             ? 0
             : 1;
}

int CJrGauge::reset(std::int32_t noteCount) {
  std::array<CJrGauge, 2>& gauges = getInstance();
  gauges[0].preparePlayer(kFrameY1P, g_player1Blue, noteCount);
  gauges[1].preparePlayer(kFrameY2P, g_player2Blue, noteCount);
  return 0;
}

void CJrGauge::preparePlayer(std::int32_t frameY, std::int32_t colour, std::int32_t noteCount) {
  fFrameY = frameY;
  fColour = colour;
  fValue = 0;
  // E.g. 350 notes gives level 1.
  fGainLevel = noteCount <= kLevel0MaxNotes ? 0 : noteCount <= kLevel1MaxNotes ? 1 : 2;
}

void CJrGauge::addByJudge(std::int32_t kind) {
  // Kinds outside 0..3 are ignored rather than indexing past kGain.
  if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kGain))) {
    return;
  }
  // E.g. level 0 at 498 plus JUST's 5 is capped to 500.
  fValue = std::min(fValue + kGain[kind][fGainLevel], kMaxValue);
}

bool CJrGauge::useJr(std::int32_t player) {
  // Player 1 maps to index 0; every other value maps to index 1.
  CJrGauge& gauge = getInstance()[player == 1 ? 0 : 1];
  if (gauge.fValue < kThrowCost) {
    return false;
  }
  // The check and the subtraction are separate accesses, so callers rely on the judge's mutex
  // between them.
  gauge.fValue = gauge.fValue - kThrowCost;
  return true;
}

void CJrGauge::draw(std::int32_t now) {
  const GaugeImages& shared = images();
  // Computed once per frame so every full segment drawn in it shares the same alpha.
  fPulse = static_cast<std::int32_t>(kPulseAmplitude * std::sin(now / kPulseMillisecondsPerRadian));
  drawScaledImage(kFrameX, fFrameY, shared.frame, 1);
  // Colour 1 draws the blue fill; any other value draws the red.
  const int fill = fColour == 1 ? shared.blueFill : shared.redFill;
  std::int32_t rest = fValue;
  // E.g. value 250: segments 0 and 1 are full (rest 250, 150), segment 2 is 37 wide (rest 50),
  // then rest drops below 1 and drawing stops.
  for (int segment = 0; segment < kSegmentCount && rest > 0; ++segment, rest -= kSegmentPoints) {
    drawSegment(segment, rest, fill, shared.light);
  }
}

// A segment filled by `rest` points (a full one from 100 on), lit when full.
void CJrGauge::drawSegment(int segment, std::int32_t rest, int fillImage, int lightImage) const {
  const bool full = rest >= kSegmentPoints;
  const int width = full ? kSegmentWidth : kSegmentWidth * rest / kSegmentPoints;
  const int y = fFrameY + kSegmentBelowFrame;
  const bool player1 = fPlayer == 1;
  const int edge = player1 ? kSegmentX1P[segment] : kSegmentX2P[segment];
  // Player 2 fills leftward from the right edge, so the left side moves by the width.
  const int left = player1 ? edge : edge - width;
  drawScaledImageStretched(left, y, left + width, y + kSegmentHeight, fillImage, 1);
  if (!full) {
    return;
  }
  SetDrawBlend(kBlendAlpha, fPulse + (player1 ? kLightAlpha1P : kLightAlpha2P));
  drawScaledImage(left, y, lightImage, 1);
  // Restores the opaque blend so later drawing in the frame is unaffected.
  SetDrawBlend(kBlendAlpha, kOpaque);
}

}  // namespace playmode::playData
