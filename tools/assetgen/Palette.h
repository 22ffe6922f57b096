// The pack's colours: one red side, one blue side, gold notes, and the neutral field and panel tones.
#pragma once

// Colour with channels from 0 to 1, as rgb() produces; alpha defaults to opaque.
struct Rgba {
  double r, g, b, a = 1.0;
  constexpr Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
  // Linear blend towards o on all four channels: t 0 keeps this colour, t 1 gives o, and t 0.3
  // moves 30 % of the way.
  constexpr Rgba mix(const Rgba& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
};

// Scales 0 to 255 channel values to 0 to 1 and makes the colour opaque; 238 becomes about 0.933.
constexpr Rgba rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1.0}; }

namespace palette {
constexpr Rgba kRedLight = rgb(255, 120, 140);
constexpr Rgba kRed = rgb(238, 44, 84);
constexpr Rgba kRedDark = rgb(140, 10, 40);
constexpr Rgba kBlueLight = rgb(130, 200, 255);
constexpr Rgba kBlue = rgb(30, 140, 250);
constexpr Rgba kBlueDark = rgb(10, 50, 150);
constexpr Rgba kGoldLight = rgb(255, 240, 160);
constexpr Rgba kGold = rgb(255, 196, 40);
constexpr Rgba kGoldDark = rgb(170, 100, 0);
constexpr Rgba kNight = rgb(10, 14, 36);
constexpr Rgba kNightLight = rgb(34, 30, 78);
constexpr Rgba kField = rgb(20, 22, 52);
constexpr Rgba kPanel = rgb(244, 244, 250);
constexpr Rgba kPanelEdge = rgb(176, 180, 205);
constexpr Rgba kInk = rgb(60, 60, 60);
constexpr Rgba kWhite = rgb(255, 255, 255);
constexpr Rgba kBlack = rgb(0, 0, 0);
constexpr Rgba kJust = rgb(255, 214, 60);
constexpr Rgba kGreat = rgb(255, 120, 200);
constexpr Rgba kGood = rgb(90, 220, 120);
constexpr Rgba kMiss = rgb(150, 150, 170);
constexpr Rgba kCyan = rgb(70, 230, 240);
// Difficulty colours, index 0 PRACTICE to 4 LUNATIC.
constexpr Rgba kDifficulty[5] = {rgb(80, 200, 120), rgb(60, 160, 255), rgb(255, 170, 40), rgb(240, 60, 80),
                                 rgb(170, 70, 230)};
}  // namespace palette

// The three tones of one colour side.
struct SideTones {
  Rgba light, main, dark;
};

// The painters pass a single flag through and take their light, main and dark colours from the
// result.
constexpr SideTones sideTones(bool blue) {
  return blue ? SideTones{palette::kBlueLight, palette::kBlue, palette::kBlueDark}
              : SideTones{palette::kRedLight, palette::kRed, palette::kRedDark};
}

// Gold in the same three-tone shape as a side, so gold notes and top long parts reuse the side
// painters' helpers.
constexpr SideTones goldTones() { return {palette::kGoldLight, palette::kGold, palette::kGoldDark}; }
