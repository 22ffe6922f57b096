// JR gauges: gains by judgement and note count, the cap, throws, and the segments and pulsing light as drawn.
#include "playmode/playData/CJrGauge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "playmode/PlayerColourSides.h"
#include "support/DrawTrace.h"

namespace {

using playmode::playData::CJrGauge;

// The judgement kinds double as indexes into each case's expected gains.
constexpr std::int32_t kJust = 0;
constexpr std::int32_t kGreat = 1;
constexpr std::int32_t kGood = 2;
constexpr std::int32_t kMiss = 3;

// The gauges are shared by all tests, so each test resets them first. Player 1 uses slot 0 and any
// other player uses slot 1.
CJrGauge& gaugeOf(int player) { return CJrGauge::getInstance()[player == 1 ? 0 : 1]; }

void fill(CJrGauge& gauge, std::int32_t kind, int times) {
  for (int k = 0; k < times; ++k) {
    gauge.addByJudge(kind);
  }
}

TEST(CJrGauge, GainsByKindAndNoteCount) {
  const struct {
    std::int32_t notes;
    std::int32_t just, great, good, miss;
  } cases[] = {{200, 5, 3, 1, 5}, {201, 4, 2, 1, 4}, {400, 4, 2, 1, 4}, {401, 3, 2, 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notes);
    const std::int32_t expected[] = {c.just, c.great, c.good, c.miss};
    for (std::int32_t kind : {kJust, kGreat, kGood, kMiss}) {
      // The reset comes before each kind, so each gain is measured from 0. Player 1's gauge must
      // stay untouched.
      CJrGauge::reset(c.notes);
      gaugeOf(2).addByJudge(kind);
      EXPECT_EQ(gaugeOf(2).getValue(), expected[kind]) << kind;
      EXPECT_EQ(gaugeOf(1).getValue(), 0);
    }
  }
  CJrGauge::reset(200);
  // Kinds outside 0 to 3 add nothing.
  gaugeOf(1).addByJudge(4);
  gaugeOf(1).addByJudge(-1);
  EXPECT_EQ(gaugeOf(1).getValue(), 0);
}

TEST(CJrGauge, StopsAt500) {
  CJrGauge::reset(200);
  fill(gaugeOf(1), kJust, 99);
  gaugeOf(1).addByJudge(kGreat);
  // 99 Justs at 5 make 495, and one Great at 3 makes 498.
  ASSERT_EQ(gaugeOf(1).getValue(), 498);
  gaugeOf(1).addByJudge(kJust);
  // 498 + 5 would be 503, so the gauge is capped at 500.
  EXPECT_EQ(gaugeOf(1).getValue(), 500);
  gaugeOf(1).addByJudge(kMiss);
  EXPECT_EQ(gaugeOf(1).getValue(), 500);
}

TEST(CJrGauge, AThrowCosts100AndNeedsThem) {
  CJrGauge::reset(200);
  // 99 Goods at 1 leave the gauge one short of a throw, and the refusal takes nothing.
  fill(gaugeOf(1), kGood, 99);
  EXPECT_FALSE(CJrGauge::useJr(1));
  EXPECT_EQ(gaugeOf(1).getValue(), 99);
  gaugeOf(1).addByJudge(kGood);
  EXPECT_FALSE(CJrGauge::useJr(2));  // player 2's gauge is empty
  EXPECT_TRUE(CJrGauge::useJr(1));
  EXPECT_EQ(gaugeOf(1).getValue(), 0);
  // 20 Justs at 5 give exactly the 100 that one throw needs.
  fill(gaugeOf(2), kJust, 20);
  EXPECT_TRUE(CJrGauge::useJr(0));  // any player but 1 throws from player 2's gauge
  EXPECT_EQ(gaugeOf(2).getValue(), 0);
}

// ---- drawing ----

struct Draw {
  std::string command;  // "fill", "light" (with its alpha) or "frame"
  int x1, y1, x2, y2;
  // The alpha is that of the last blend set before the draw, and it starts at 255.
  int alpha;
  bool operator==(const Draw&) const = default;
};

// This lets gtest print a readable Draw when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Draw& d) {
  return out << "{" << d.command << " " << d.x1 << "," << d.y1 << " " << d.x2 << "," << d.y2 << " a" << d.alpha
             << "}";
}

// The frame, the fills (stretched) and the lights (plain, after their blend) of one gauge's draw.
std::vector<Draw> drawsOf(CJrGauge& gauge, std::int32_t now, int* fillImage = nullptr) {
  std::vector<Draw> draws;
  int alpha = 255;
  // The first plain image drawn is the frame and any later ones are lights. Any trace line other
  // than a stretched image, a plain image or a blend setting fails the test.
  for (const std::string& line : drawTraceOf([&] { gauge.draw(now); })) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, image = 0, transparent = 0, mode = 0;
    if (std::sscanf(line.c_str(), "DrawImageStretched %d %d %d %d %d %d", &x1, &y1, &x2, &y2, &image,
                    &transparent) == 6) {
      draws.push_back({"fill", x1, y1, x2, y2, alpha});
      // Only the last fill's image is kept, which is enough as every fill of a gauge uses its
      // player's colour.
      if (fillImage != nullptr) *fillImage = image;
    } else if (std::sscanf(line.c_str(), "DrawImage %d %d %d %d", &x1, &y1, &image, &transparent) == 4) {
      draws.push_back({draws.empty() ? "frame" : "light", x1, y1, -1, -1, alpha});
    } else if (std::sscanf(line.c_str(), "SetDrawBlend %d %d", &mode, &alpha) != 2) {
      ADD_FAILURE() << "unexpected draw: " << line;
    }
  }
  return draws;
}

TEST(CJrGaugeDraw, SegmentsFillOutwardFromTheFrameAndFullOnesAreLit) {
  CJrGauge::reset(200);
  // 50 Justs make 250: two full segments of 100 and one half segment.
  fill(gaugeOf(1), kJust, 50);
  fill(gaugeOf(2), kJust, 50);
  const std::int32_t now = 0;  // no pulse: the lights at their sides' middle alpha
  // Full segments are 74 px wide and 4 px apart, so the half segment spans 37 px, from 322 to 359.
  // Only full segments get a light.
  EXPECT_EQ(drawsOf(gaugeOf(1), now), (std::vector<Draw>{{"frame", 152, 874, -1, -1, 255},
                                                          {"fill", 166, 884, 240, 900, 255},
                                                          {"light", 166, 884, -1, -1, 155},
                                                          {"fill", 244, 884, 318, 900, 255},
                                                          {"light", 244, 884, -1, -1, 155},
                                                          {"fill", 322, 884, 359, 900, 255}}));
  // Player 2's segments fill leftwards from x 553, mirroring player 1's rightward fill.
  EXPECT_EQ(drawsOf(gaugeOf(2), now), (std::vector<Draw>{{"frame", 152, 305, -1, -1, 255},
                                                          {"fill", 479, 315, 553, 315 + 16, 255},
                                                          {"light", 479, 315, -1, -1, 205},
                                                          {"fill", 401, 315, 475, 331, 255},
                                                          {"light", 401, 315, -1, -1, 205},
                                                          {"fill", 360, 315, 397, 331, 255}}));
  CJrGauge::reset(200);
  EXPECT_EQ(drawsOf(gaugeOf(1), now).size(), 1u);  // an empty gauge: the frame only
}

TEST(CJrGaugeDraw, LightPulsesWithinItsSidesAlphaRange) {
  const struct {
    int player;
    int low, high;
  } sides[] = {{1, 105, 205}, {2, 155, 255}};
  CJrGauge::reset(200);
  // 20 Justs fill exactly one segment, giving one light to sample.
  fill(gaugeOf(1), kJust, 20);
  fill(gaugeOf(2), kJust, 20);
  for (const auto& side : sides) {
    int lowest = 1000;
    int highest = -1000;
    for (std::int32_t now = 10'000'000; now < 10'000'000 + 700; ++now) {  // a little more than one period
      for (const Draw& draw : drawsOf(gaugeOf(side.player), now)) {
        if (draw.command == "light") {
          lowest = std::min(lowest, draw.alpha);
          highest = std::max(highest, draw.alpha);
        }
      }
    }
    // The range may miss its ends by 1, allowing for rounding of the pulse.
    EXPECT_GE(lowest, side.low) << side.player;
    EXPECT_LE(lowest, side.low + 1) << side.player;
    EXPECT_LE(highest, side.high) << side.player;
    EXPECT_GE(highest, side.high - 1) << side.player;
  }
}

TEST(CJrGaugeDraw, FillsTakeTheirPlayersColour) {
  playmode::g_player1Blue = 0;
  playmode::g_player2Blue = 1;
  CJrGauge::reset(200);
  fill(gaugeOf(1), kJust, 20);
  fill(gaugeOf(2), kJust, 20);
  int red = -1;
  int blue = -1;
  // The images are recorded only to compare player 1's fill image with player 2's.
  drawsOf(gaugeOf(1), 0, &red);
  drawsOf(gaugeOf(2), 0, &blue);
  EXPECT_NE(red, blue);
  playmode::g_player1Blue = 1;
  playmode::g_player2Blue = 0;
  CJrGauge::reset(200);
  fill(gaugeOf(1), kJust, 20);
  int player1Fill = -1;
  drawsOf(gaugeOf(1), 0, &player1Fill);
  // With the sides swapped, player 1's fill uses the image player 2 had before, so the colour
  // follows the flags rather than the player.
  EXPECT_EQ(player1Fill, blue);
  // This puts back player 1 red and player 2 blue, as set at the start, so later tests are not
  // left with the swap.
  playmode::g_player1Blue = 0;
  playmode::g_player2Blue = 1;
}

}  // namespace
