// The play effects as the kit draws them: judgement marks and touch effects, wall flashes and full-combo bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PlayKitEnvironment.h"
#include "playmode/CFullComboDisplay.h"
#include "playmode/CJudgeShow.h"
#include "playmode/CReflecEffect.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/object/CGoldObject.h"
#include "playmode/object/CNormalNotLongObject.h"
#include "playmode/object/NoteFixture.h"
#include "support/DrawTrace.h"

namespace {

using playmode::CFullComboDisplay;
using playmode::CJudgeShow;
using playmode::CReflecEffect;

// These are the judgement kinds as setJudge takes them.
constexpr std::int32_t kJust = 0;
constexpr std::int32_t kGreat = 1;
constexpr std::int32_t kGood = 2;
constexpr std::int32_t kMiss = 3;
constexpr std::int32_t kNow = 10'000'000;  // kit milliseconds

// One image draw: plain ones have x2 = y2 = -1; alpha is the blend in force.
struct ImageDraw {
  int x1, y1, x2, y2, image, alpha;
  bool operator==(const ImageDraw&) const = default;
};

// Lets gtest print a draw in failure messages.
std::ostream& operator<<(std::ostream& out, const ImageDraw& d) {
  return out << "{" << d.x1 << "," << d.y1 << " " << d.x2 << "," << d.y2 << " #" << d.image << " a" << d.alpha
             << "}";
}

// The image draws and texts ("DrawString x y text") of a draw, and whether it left the blend opaque.
struct Drawn {
  std::vector<ImageDraw> images;
  std::vector<std::string> texts;
  bool opaqueAfter = true;
};

// Reads a draw trace line by line. Each image takes the alpha of the last SetDrawBlend, starting
// at 255, and must have its transparent flag set to 1. Every blend must be in mode 1, DrawString
// lines are kept whole, and any other line fails the test.
Drawn parse(const std::vector<std::string>& lines) {
  Drawn drawn;
  int alpha = 255;
  for (const std::string& line : lines) {
    ImageDraw d{0, 0, -1, -1, 0, 0};
    int transparent = 0;
    int mode = 0;
    if (std::sscanf(line.c_str(), "DrawImageStretched %d %d %d %d %d %d", &d.x1, &d.y1, &d.x2, &d.y2, &d.image,
                    &transparent) == 6 ||
        std::sscanf(line.c_str(), "DrawImage %d %d %d %d", &d.x1, &d.y1, &d.image, &transparent) == 4) {
      EXPECT_EQ(transparent, 1) << line;
      d.alpha = alpha;
      drawn.images.push_back(d);
    } else if (std::sscanf(line.c_str(), "SetDrawBlend %d %d", &mode, &alpha) == 2) {
      EXPECT_EQ(mode, 1) << line;
    } else if (line.rfind("DrawString ", 0) == 0) {
      drawn.texts.push_back(line);
    } else {
      ADD_FAILURE() << "unexpected draw: " << line;
    }
  }
  // A draw that fades must set the blend back to 255 by its end, or opaqueAfter is false.
  drawn.opaqueAfter = alpha == 255;
  return drawn;
}

// ---- judgement marks ----

Drawn judgeShowAt(std::int32_t now) {
  return parse(drawTraceOf([&] { CJudgeShow::getInstance().draw(now); }));
}

TEST(JudgeShowDraw, AJudgementLandsInItsSlotAndAMissHasNoTouchEffect) {
  CJudgeShow& show = CJudgeShow::getInstance();
  show.reset();
  show.setJudge(300, 1050, false, kMiss, kNow, 0, 1);
  const Drawn miss = judgeShowAt(kNow);
  ASSERT_EQ(miss.images.size(), 1u);  // the word only: no touch effect, no combo
  EXPECT_TRUE(miss.texts.empty());
  const int missImage = miss.images[0].image;

  // x picks the column: up to 278 the left one (centre 198 in the lane, 118 at the top), 279 to
  // 439 the middle one (359), and from 440 the right one (519 or 600). The player and the top flag
  // pick the row: 954 or 736 for player 1, 261 or 479 for player 2.
  const struct {
    std::int32_t x;
    bool top;
    std::int32_t player;
    int centreX, topY;
  } cases[] = {
      {278, false, 1, 198, 954}, {279, false, 1, 359, 954}, {439, false, 1, 359, 954}, {440, false, 1, 519, 954},
      {278, true, 1, 118, 736},  {279, true, 1, 359, 736},  {440, true, 1, 600, 736},  {278, false, 2, 198, 261},
      {279, false, 2, 359, 261}, {440, false, 2, 519, 261}, {278, true, 2, 118, 479},  {440, true, 2, 600, 479},
  };
  for (const auto& c : cases) {
    show.reset();
    show.setJudge(c.x, 600, c.top, kMiss, kNow, 0, c.player);
    // The MISS word stands at its centre minus 32 through 499 ms and is gone at 500 ms.
    EXPECT_EQ(judgeShowAt(kNow + 499).images,
              (std::vector<ImageDraw>{{c.centreX - 32, c.topY, -1, -1, missImage, 255}}))
        << c.x << (c.top ? " top" : " lane") << " player " << c.player;
    EXPECT_TRUE(judgeShowAt(kNow + 500).images.empty());
  }
}

TEST(JudgeShowDraw, AHitWidensItsWordShowsTheComboAndATouchEffectWhereTheNoteWas) {
  playmode::g_player1Blue = 0;
  playmode::g_player2Blue = 1;
  CJudgeShow& show = CJudgeShow::getInstance();
  show.reset();
  show.setJudge(300, 1050, false, kJust, kNow, 7, 1);
  // At 10 ms the touch effect spans 2 on each side of (300, 1050), since 64 * 10 / 250 = 2.56,
  // rounded down.
  const Drawn hit = judgeShowAt(kNow + 10);
  ASSERT_EQ(hit.images.size(), 2u);
  EXPECT_EQ(hit.images[0], (ImageDraw{333, 954, 385, 978, hit.images[0].image, 255}));  // half-width 26
  EXPECT_EQ(hit.images[1], (ImageDraw{298, 1048, 302, 1052, hit.images[1].image, 255}));
  EXPECT_EQ(hit.texts, (std::vector<std::string>{"DrawString 354 979 7"}));
  EXPECT_TRUE(hit.opaqueAfter);

  // These are the word's half-widths over time. JUST starts at 23, is 37 at 37 ms, then narrows to
  // 32 from 84 ms on. GREAT and GOOD start at 34 and 30 and are 43 at 84 ms and 39 at 200 ms.
  const struct {
    std::int32_t kind;
    std::int32_t d;
    int halfWidth;
  } widths[] = {{kJust, 0, 23},   {kJust, 37, 37},  {kJust, 38, 36},  {kJust, 83, 33},  {kJust, 84, 32},
                {kJust, 499, 32}, {kGreat, 0, 34},  {kGreat, 60, 45}, {kGreat, 84, 43}, {kGood, 0, 30},
                {kGood, 60, 41},  {kGood, 200, 39}};
  for (const auto& c : widths) {
    show.reset();
    show.setJudge(300, 1050, false, c.kind, kNow, 1, 1);
    const Drawn drawn = judgeShowAt(kNow + c.d);
    ASSERT_FALSE(drawn.images.empty());
    EXPECT_EQ(drawn.images[0].x1, 359 - c.halfWidth) << c.kind << " at " << c.d;
    EXPECT_EQ(drawn.images[0].x2, 359 + c.halfWidth) << c.kind << " at " << c.d;
  }

  // For JUST the combo text moves 4 to the left per extra digit (354, 350, 346, 342). For GREAT
  // and GOOD it stays at 354 in these cases.
  const struct {
    std::int32_t kind;
    std::int32_t combo;
    const char* text;
  } combos[] = {{kJust, 9, "DrawString 354 979 9"},        {kJust, 10, "DrawString 350 979 10"},
                {kJust, 100, "DrawString 346 979 100"},     {kJust, 999, "DrawString 346 979 999"},
                {kJust, 1000, "DrawString 342 979 1000"},   {kGreat, 1000, "DrawString 354 979 1000"},
                {kGood, 50, "DrawString 354 979 50"}};
  for (const auto& c : combos) {
    show.reset();
    show.setJudge(300, 1050, false, c.kind, kNow, c.combo, 1);
    EXPECT_EQ(judgeShowAt(kNow + 100).texts, (std::vector<std::string>{c.text}));
  }
}

TEST(JudgeShowDraw, TouchEffectGrowsFor250MsThenFadesOutAndTakesItsPlayersColour) {
  playmode::g_player1Blue = 0;
  playmode::g_player2Blue = 1;
  CJudgeShow& show = CJudgeShow::getInstance();
  const struct {
    std::int32_t d;
    int half;
    int alpha;
  } cases[] = {{0, 0, 255}, {125, 32, 255}, {249, 63, 255}, {250, 64, 255}, {251, 64, 254}, {500, 64, 5}};
  for (const auto& c : cases) {
    show.reset();
    show.setJudge(200, 400, true, kGood, kNow, 1, 2);
    const Drawn drawn = judgeShowAt(kNow + c.d);
    ASSERT_EQ(drawn.images.size(), c.d < 500 ? 2u : 1u) << c.d;  // the word is gone at 500, the effect after it
    const ImageDraw& effect = drawn.images.back();
    EXPECT_EQ(effect, (ImageDraw{200 - c.half, 400 - c.half, 200 + c.half, 400 + c.half, effect.image, c.alpha}))
        << c.d;
    EXPECT_TRUE(drawn.opaqueAfter);
  }
  // At 501 ms neither the word nor the effect is drawn.
  EXPECT_TRUE(judgeShowAt(kNow + 501).images.empty());

  // Player 1 red and player 2 blue; the other way round after the colours swap.
  auto effectImage = [&](std::int32_t player) {
    show.reset();
    show.setJudge(200, 400, false, kJust, kNow, 1, player);
    return judgeShowAt(kNow + 300).images.back().image;
  };
  const int red = effectImage(1);
  const int blue = effectImage(2);
  EXPECT_NE(red, blue);
  playmode::g_player1Blue = 1;
  playmode::g_player2Blue = 0;
  EXPECT_EQ(effectImage(1), blue);
  EXPECT_EQ(effectImage(2), red);
  // Puts the colour flags back to player 1 red and player 2 blue for the tests that follow.
  playmode::g_player1Blue = 0;
  playmode::g_player2Blue = 1;
}

TEST(JudgeShowDraw, TheFiftyFirstTouchEffectReplacesTheOldest) {
  CJudgeShow& show = CJudgeShow::getInstance();
  show.reset();
  // Makes fifty-one effects at x 100 to 150. The ring holds fifty, so the last one overwrites
  // entry 0.
  for (int k = 0; k <= 50; ++k) {
    show.setJudge(100 + k, 1050, false, kJust, kNow + k, 1, 1);
  }
  std::vector<int> effectCentres;
  for (const ImageDraw& d : judgeShowAt(kNow + 300).images) {
    // At kNow + 300 every effect is at least 250 ms old and fully grown, so only touch effects
    // have their top at 1050 - 64.
    if (d.y1 == 1050 - 64) {
      effectCentres.push_back(d.x1 + 64);
    }
  }
  ASSERT_EQ(effectCentres.size(), 50u);
  EXPECT_EQ(effectCentres.front(), 150);  // ring entry 0 now holds the 51st
  EXPECT_EQ(effectCentres[1], 101);
}

// ---- wall flashes ----

Drawn flashesAt(std::int32_t elapsed) {
  return parse(drawTraceOf([&] { CReflecEffect::getInstance().draw(elapsed); }));
}

TEST(ReflecEffectDraw, ABounceFlashesTheRowOfItsHeightOnItsWall) {
  CReflecEffect& flashes = CReflecEffect::getInstance();
  // These are the nine rows' centres, from top to bottom.
  const int rowY[] = {249, 339, 427, 517, 607, 697, 787, 876, 966};
  const struct {
    int x, y;
    int row;
  } cases[] = {{60, 249, 0},  {60, 315, 0},   {60, 316, 1},   {60, 339, 1},    {60, 966, 8}, {359, 607, 4},
               {60, -500, 0}, {60, 5000, 8},  {660, 249, 0},  {360, 607, 4},   {660, 966, 8},
               {660, 1100, 8}, {660, 100, 0}};
  // A y of 315 or less flashes row 0 and 316 flashes row 1; heights beyond either end go to the
  // first or last row. An x up to 359 flashes the left wall, and from 360 the right wall.
  for (const auto& c : cases) {
    flashes.reset(0);
    flashes.setEffect(c.x, c.y, 1000, 1);
    const Drawn drawn = flashesAt(1000 + 38);  // full size: 48 x 96 out of the wall
    ASSERT_EQ(drawn.images.size(), 1u);
    const int top = rowY[c.row] - 48;
    // A full-size flash is 48 across and 96 tall, centred on its row: x 19 to 67 on the left wall
    // and 651 to 699 on the right.
    const ImageDraw expected = c.x > 359 ? ImageDraw{651, top, 699, top + 96, drawn.images[0].image, 255}
                                         : ImageDraw{19, top, 67, top + 96, drawn.images[0].image, 255};
    EXPECT_EQ(drawn.images[0], expected) << c.x << "," << c.y;
    EXPECT_TRUE(drawn.opaqueAfter);
  }
}

TEST(ReflecEffectDraw, AFlashGrowsOutOfTheWallHoldsThenShrinksAndFades) {
  CReflecEffect& flashes = CReflecEffect::getInstance();
  const struct {
    std::int32_t d;
    int a, b, alpha;
  } cases[] = {{0, 0, 0, 255},     {19, 24, 48, 255},   {38, 48, 96, 255}, {83, 48, 96, 255},
               {84, 48, 96, 255},  {192, 36, 72, 127},  {299, 24, 48, 1}};
  // a is the width and b = 2a the height: 24 and 48 at 19 ms, full at 38 ms and held at alpha 255
  // through 84 ms. After that the flash shrinks and fades to width 24 and alpha 1 at 299 ms.
  for (const auto& c : cases) {
    flashes.reset(0);
    flashes.setEffect(40, 249, 1000, 1);
    flashes.setEffect(680, 966, 1000, 2);
    const Drawn drawn = flashesAt(1000 + c.d);
    ASSERT_EQ(drawn.images.size(), 2u) << c.d;
    EXPECT_EQ(drawn.images[0], (ImageDraw{19, 249 - c.a, 19 + c.a, 249 - c.a + c.b, drawn.images[0].image, c.alpha}))
        << c.d;
    // The right wall's flashes, row 8 too, grow leftward from x 699.
    EXPECT_EQ(drawn.images[1],
              (ImageDraw{699 - c.a, 966 - c.a, 699, 966 - c.a + c.b, drawn.images[1].image, c.alpha}))
        << c.d;
  }
  // The flash is gone by 300 ms, and a reset drops a flash that was set just before it.
  EXPECT_TRUE(flashesAt(1300).images.empty());
  flashes.setEffect(40, 249, 1000, 1);
  flashes.reset(0);
  EXPECT_TRUE(flashesAt(1010).images.empty());
}

TEST(ReflecEffectDraw, FlashesTakeTheColourOfTheNotesPlayer) {
  CReflecEffect& flashes = CReflecEffect::getInstance();
  auto image = [&](int x, int player) {
    flashes.reset(0);
    flashes.setEffect(x, 607, 1000, player);
    return flashesAt(1050).images.at(0).image;
  };
  const int redLeft = image(40, 1);
  const int blueLeft = image(40, 2);
  const int redRight = image(680, 1);
  const int blueRight = image(680, 2);
  // Four distinct images are expected: each wall has its own red and its own blue.
  EXPECT_EQ(std::set<int>({redLeft, blueLeft, redRight, blueRight}).size(), 4u);
  // reset(1) swaps the colours, so player 1's left flash takes the blue left image and player 2's
  // right flash takes the red right one.
  flashes.reset(1);
  flashes.setEffect(40, 607, 1000, 1);
  flashes.setEffect(680, 607, 1000, 2);
  const Drawn swapped = flashesAt(1050);
  ASSERT_EQ(swapped.images.size(), 2u);
  EXPECT_EQ(swapped.images[0].image, blueLeft);
  EXPECT_EQ(swapped.images[1].image, redRight);
}

// A gold note judged after its launched note's own hit time (a chart whose speed puts a note's appear and hit times
// together) launches that note already past its first wall: the flash is set on the thread that judged the gold note
// while the display thread draws the flashes, and the display's next frame shows it.
TEST(ReflecEffectDraw, ALateLaunchFlashesTheWallFromTheJudgingThreadAndTheNextFrameShowsIt) {
  using playmode::object::CGoldObject;
  using playmode::object::CNormalNotLongObject;
  using playmode::object::CObjInfo;
  CReflecEffect& flashes = CReflecEffect::getInstance();
  flashes.reset(0);
  CGoldObject gold(&flashes, false, 3);
  CNormalNotLongObject launched(&flashes, false, 2);
  // setVar returns 1 when it takes the info. The launched note names the gold note as its source,
  // and the gold note lists it in fDerivationList.
  ASSERT_EQ(launched.setVar(launchedInfo(1, {359, 165}, {274, 1050}, 2000, 0, &gold)), 1);
  CObjInfo goldInfo = straightInfo(2, {359, 941}, {359, 165}, 0, 1000);
  goldInfo.fDerivationList = {&launched};
  ASSERT_EQ(gold.setVar(goldInfo), 1);

  // The two threads run at the same time and signal each other with relaxed flags only, which order nothing: the
  // flash reaches the frames only through the wall-flash display's own hand-over.
  std::atomic<bool> drawing{false};
  std::atomic<bool> judged{false};
  // The judging thread waits for a first draw, so vanish runs while the loop below keeps drawing.
  std::thread judging([&] {
    while (!drawing.load(std::memory_order_relaxed)) {
      std::this_thread::yield();
    }
    gold.vanish(2050, 359, 165, true, 0);
    judged.store(true, std::memory_order_relaxed);
  });
  while (!judged.load(std::memory_order_relaxed)) {
    flashes.draw(2050);
    drawing.store(true, std::memory_order_relaxed);
  }
  judging.join();
  // The late launch has already taken the note off its first wall once.
  EXPECT_EQ(launched.getReflectedCount(), 1);
  const Drawn next = flashesAt(2060);
  ASSERT_EQ(next.images.size(), 1u);
  EXPECT_EQ(next.images[0].x1, 19);  // the left wall, towards which the note was sent
}

// ---- full-combo bands ----

Drawn bandsAt(std::int32_t elapsed) {
  return parse(drawTraceOf([&] { CFullComboDisplay::getInstance().draw(elapsed); }));
}

TEST(FullComboDisplayDraw, TheBandOpensFromTheMiddleThenWidensAndFadesForOneSecond) {
  CFullComboDisplay& bands = CFullComboDisplay::getInstance();
  bands.reset(0);
  bands.show(1000, 1);
  bands.show(1000, 2);
  const struct {
    std::int32_t d;
    int alpha, left, right;
  } cases[] = {{0, 0, 359, 359},     {50, 127, 334, 384}, {100, 255, 309, 409},
               {550, 128, 284, 434}, {999, 1, 260, 458}};
  int band1P = -1;
  int band2P = -1;
  for (const auto& c : cases) {
    Drawn drawn = bandsAt(1000 + c.d);
    ASSERT_EQ(drawn.images.size(), 4u) << c.d;
    // Each show draws its band stretched, then whole; the shows' order is their ring entries'.
    if (drawn.images[0].y1 != 607) {
      std::rotate(drawn.images.begin(), drawn.images.begin() + 2, drawn.images.end());
    }
    band1P = drawn.images[0].image;
    band2P = drawn.images[2].image;
    EXPECT_EQ(drawn.images, (std::vector<ImageDraw>{{c.left, 607, c.right, 1050, band1P, c.alpha},
                                                    {19, 650, -1, -1, band1P, c.alpha},
                                                    {c.left, 165, c.right, 607, band2P, c.alpha},
                                                    {19, 165, -1, -1, band2P, c.alpha}}))
        << c.d;
    EXPECT_TRUE(drawn.opaqueAfter);
  }
  EXPECT_NE(band1P, band2P);
  EXPECT_TRUE(bandsAt(2000).images.empty());

  // A third show takes the older entry's place; the colours follow reset.
  bands.show(3000, 1);
  bands.show(3000, 2);
  bands.show(3010, 1);
  std::vector<std::pair<int, int>> stretchedBands;  // top, left
  for (const ImageDraw& d : bandsAt(3100).images) {
    if (d.x2 != -1) stretchedBands.push_back({d.y1, d.x1});
  }
  std::sort(stretchedBands.begin(), stretchedBands.end());
  EXPECT_EQ(stretchedBands, (std::vector<std::pair<int, int>>{{165, 309}, {607, 314}}));  // 100 ms and 90 ms in
  // reset(1) clears every entry and swaps the colours, so player 1's next band uses a different
  // image.
  bands.reset(1);
  EXPECT_TRUE(bandsAt(3100).images.empty());
  bands.show(3000, 1);
  EXPECT_NE(bandsAt(3100).images.at(0).image, band1P);
}

}  // namespace
