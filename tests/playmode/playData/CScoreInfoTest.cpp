// Score records: the judgement table, the rate, JR bonus and damage, the end bonus moved in by steps, the digit row
// and the pop-ups as the kit draws them.
#include "playmode/playData/CScoreInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ScoreKitEnvironment.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "support/DrawTrace.h"
#include "utility/DebugLog.h"

namespace {

using playmode::playData::CScoreInfo;
using playmode::playData::CScoreInfoAdmin;

constexpr std::int32_t kJust = CScoreInfo::kJust;
constexpr std::int32_t kGreat = CScoreInfo::kGreat;
constexpr std::int32_t kGood = CScoreInfo::kGood;
constexpr std::int32_t kMiss = CScoreInfo::kMiss;
constexpr std::int32_t kNotJudged = CScoreInfo::kNotJudged;
constexpr std::int32_t kNow = 10'000'000;  // kit milliseconds
constexpr int kNoImages[CScoreInfo::kDigitImageCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// A record of player 1 with n notes and no images.
void prepare(CScoreInfo& record, std::int32_t noteCount) {
  record.prepare(0, 1, noteCount, 0, kNoImages, kNoImages, -1, -1, -1, -1, -1);
}

void judge(CScoreInfo& record, std::int32_t index, std::int32_t kind) {
  // The plain case the other tests build on: a note not sent by JR, not long and not a partial
  // hold, judged at kNow. The row test calls addJudge itself for the other cases.
  record.addJudge(index, kind, false, kNow, false, false, 0);
}

// The order is JUST, GREAT, GOOD, MISS, so a record compares directly with a four-number literal.
std::vector<std::int32_t> counts(const CScoreInfo& record) {
  return {record.getCount(kJust), record.getCount(kGreat), record.getCount(kGood), record.getCount(kMiss)};
}

TEST(CScoreInfo, EachJudgementChangesCountsScoreAndComboByItsRow) {
  // Each row is the final judgement of note 2. From the starting 12 points the rows show JUST +3,
  // GREAT +2 and GOOD +1. A single MISS costs 3 and a never-held long note 6. A broken hold costs
  // 1 at 67 % held but 2 at 66 %. A MISS of a note sent by JR takes the score down to 0 or 1.
  const struct {
    const char* name;
    std::int32_t kind;
    bool sentByJr;
    bool isLong;
    bool partialHold;
    std::int32_t held;
    std::int32_t score;
    std::int32_t combo;
    std::vector<std::int32_t> counts;
  } cases[] = {
      // From score 12 and combo 2 (a throw and two GOODs).
      {"JUST", kJust, false, false, false, 0, 15, 3, {1, 0, 2, 0}},
      {"GREAT", kGreat, false, false, false, 0, 14, 3, {0, 1, 2, 0}},
      {"GOOD", kGood, false, false, false, 0, 13, 3, {0, 0, 3, 0}},
      {"JUST of a note sent by JR", kJust, true, false, false, 0, 15, 3, {1, 0, 2, 0}},
      {"MISS of a single note", kMiss, false, false, false, 0, 9, 0, {0, 0, 2, 1}},
      {"MISS of a long note never held", kMiss, false, true, false, 0, 6, 0, {0, 0, 2, 1}},
      {"MISS of a broken hold, 67 % held", kMiss, false, true, true, 67, 11, 0, {0, 0, 2, 1}},
      {"MISS of a broken hold, 66 % held", kMiss, false, true, true, 66, 10, 0, {0, 0, 2, 1}},
      {"MISS of a single note sent by JR", kMiss, true, false, false, 0, 0, 0, {0, 0, 2, 1}},
      {"MISS of a broken hold sent by JR", kMiss, true, true, true, 90, 1, 0, {0, 0, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScoreInfo record;
    prepare(record, 3);
    // The throw adds ten points but no combo, as the expected combos show: after it and two GOODs
    // the combo is 2.
    record.addJrBonus(kNow);
    judge(record, 0, kGood);
    judge(record, 1, kGood);
    record.addJudge(2, c.kind, c.sentByJr, kNow, c.isLong, c.partialHold, c.held);
    EXPECT_EQ(record.getScore(), c.score);
    EXPECT_EQ(record.getCombo(), c.combo);
    // A MISS zeroes the combo, but the best combo keeps the 2 reached before it.
    EXPECT_EQ(record.getMaxCombo(), std::max(c.combo, 2));
    EXPECT_EQ(counts(record), c.counts);
    // getResults keeps each note's judgement by index, MISS included.
    EXPECT_EQ(record.getResults(), (std::vector<std::int32_t>{kGood, kGood, c.kind}));
  }
}

TEST(CScoreInfo, AMissIsFlooredAtZeroWithoutLeavingADebt) {
  CScoreInfo record;
  prepare(record, 3);
  judge(record, 0, kGreat);
  judge(record, 1, kMiss);
  // GREAT gave 2 and the MISS's 3 would leave -1, so the score stops at 0.
  EXPECT_EQ(record.getScore(), 0);
  judge(record, 2, kJust);
  // The JUST then adds its full 3, so the floored point was never owed.
  EXPECT_EQ(record.getScore(), 3);
  // GREAT made a combo of 1, the MISS reset it, and the JUST made 1 again.
  EXPECT_EQ(record.getMaxCombo(), 1);
}

TEST(CScoreInfo, ANoteJudgedTwiceIsLoggedAndCountedOnceOutOfRangeIndexesAreLoggedAndCounted) {
  // Starts the log afresh so the searches below see only this test's messages.
  restartDebugLog();
  CScoreInfo record;
  prepare(record, 2);
  judge(record, 0, kJust);
  judge(record, 0, kMiss);
  judge(record, 2, kGood);
  judge(record, -1, kGood);
  const std::string log = ScoreKitEnvironment::log();
  EXPECT_NE(log.find("ERROR:already input data objIdx = 0 type = 3 FILE: "), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR:out of range objIdx = 2 FILE: "), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR:out of range objIdx = -1 FILE: "), std::string::npos) << log;
  // The note keeps its first judgement and counts once: the later MISS neither breaks the combo nor costs points.
  // Indexes outside the chart name no entry and are counted.
  EXPECT_EQ(record.getResults(), (std::vector<std::int32_t>{kJust, kNotJudged}));
  EXPECT_EQ(counts(record), (std::vector<std::int32_t>{1, 0, 2, 0}));
  // 1 for the JUST plus 1 for each of the two out-of-range GOODs.
  EXPECT_EQ(record.getCombo(), 3);
}

TEST(CScoreInfo, RateIsPerMilleOfThreePointsPerNoteTruncated) {
  const struct {
    std::int32_t notes;
    std::vector<std::int32_t> kinds;
    std::int32_t rate;
  } cases[] = {
      {3, {kJust, kGreat, kGood}, 666},
      {3, {kJust, kJust, kJust}, 1000},
      {4, {kMiss, kMiss, kJust, kGood}, 333},
      {0, {kJust}, 0},  // no notes: no division by zero
  };
  // Rate = score x 1000 / (3 x notes), truncated. JUST, GREAT, GOOD give 6 of 9, which is 666.7,
  // so 666. Two floored MISSes, then JUST and GOOD, give 4 of 12, so 333. With no notes the JUST
  // still scores, since index 0 is out of range but counted, yet the rate is 0.
  for (const auto& c : cases) {
    CScoreInfo record;
    prepare(record, c.notes);
    for (std::size_t j = 0; j < c.kinds.size(); ++j) {
      judge(record, static_cast<std::int32_t>(j), c.kinds[j]);
    }
    EXPECT_EQ(record.getAchievementRate(), c.rate) << c.notes;
  }
}

TEST(CScoreInfoAdmin, AThrowAddsAJrAndTenPointsWithoutCapToThatPlayerOnly) {
  // The admin is one shared instance, so each test resets it before taking the player records.
  CScoreInfoAdmin& admin = CScoreInfoAdmin::getInstance();
  admin.reset(4);
  CScoreInfo& player1 = *admin.getScoreInfo(1);
  CScoreInfo& player2 = *admin.getScoreInfo(2);
  EXPECT_EQ(admin.getScoreInfo(7), &player2);
  judge(player1, 0, kJust);
  for (int k = 0; k < 3; ++k) {
    admin.addJrBonus(1, kNow);
  }
  EXPECT_EQ(player1.getJrCount(), 3);
  // 3 for the JUST plus 3 x 10 for the throws; no cap cuts the total.
  EXPECT_EQ(player1.getScore(), 33);
  // Throws leave the JUST's combo alone.
  EXPECT_EQ(player1.getCombo(), 1);
  EXPECT_EQ(player2.getJrCount(), 0);
  EXPECT_EQ(player2.getScore(), 0);
}

TEST(CScoreInfo, PendingEndBonusMovesInByStepsOfThree) {
  const struct {
    std::int32_t amount;
    std::vector<std::int32_t> steps;
  } cases[] = {
      {50, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2}},
      {25, {3, 3, 3, 3, 3, 3, 3, 3, 1}},
      {10, {3, 3, 3, 1}},
      {2, {2}},
  };
  for (const auto& c : cases) {
    CScoreInfo record;
    prepare(record, 1);
    record.addEndBonus(c.amount, -1, kNow);
    std::vector<std::int32_t> steps;
    // At most 30 frames, so a bonus that never drains ends the loop instead of hanging. Each draw
    // moves at most 3 pending points into the score, and the last step takes the remainder: 50
    // takes sixteen 3s and a 2.
    for (int frame = 0; frame < 30 && record.getPendingBonus() > 0; ++frame) {
      const std::int32_t before = record.getScore();
      record.draw(kNow);
      steps.push_back(record.getScore() - before);
    }
    EXPECT_EQ(steps, c.steps) << c.amount;
    // The record had no judgements, so its whole score is the bonus.
    EXPECT_EQ(record.getScore(), c.amount);
  }
}

// ---- drawing ----

struct Stretched {
  // One DrawImageStretched call as the trace writes it: the two corners and the image handle.
  int x1, y1, x2, y2, image;
  bool operator==(const Stretched&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stretched& s) {
  return out << "{" << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2 << " #" << s.image << "}";
}

// Runs one draw under the trace and keeps only the stretched draws, each expected with its
// transparency flag at 1.
std::vector<Stretched> digitsDrawn(CScoreInfo& record, std::int32_t now) {
  std::vector<Stretched> digits;
  for (const std::string& line : drawTraceOf([&] { record.draw(now); })) {
    Stretched s{};
    int transparent = 0;
    if (std::sscanf(line.c_str(), "DrawImageStretched %d %d %d %d %d %d", &s.x1, &s.y1, &s.x2, &s.y2, &s.image,
                    &transparent) == 6) {
      EXPECT_EQ(transparent, 1);
      digits.push_back(s);
    }
  }
  return digits;
}

// Raises the record's score by `points` with throws and GOODs.
void raise(CScoreInfo& record, std::int32_t points) {
  // Each throw is 10 points; the rest come as GOODs at index -1, which is out of range, so every
  // one counts without a note to fill.
  for (; points >= 10; points -= 10) {
    record.addJrBonus(kNow);
  }
  for (; points > 0; --points) {
    judge(record, -1, kGood);
  }
}

TEST(CScoreInfoDraw, DigitRowIsCentredOnX360InTheColourOfItsPlayer) {
  // Player 1 off the blue side and player 2 on it. The values are put back at the end so other
  // tests see them unchanged.
  playmode::g_player1Blue = 0;
  playmode::g_player2Blue = 1;
  CScoreInfoAdmin& admin = CScoreInfoAdmin::getInstance();
  admin.reset(4);
  CScoreInfo& player1 = *admin.getScoreInfo(1);
  const std::int32_t later = kNow + 5000;  // no pop-up
  std::map<int, int> digitImage;
  // Scores 0 to 9 in turn each draw one digit from 328 to 392, 64 wide and centred on 360. The
  // loop records which image stands for each digit.
  for (int digit = 0; digit <= 9; ++digit) {
    const std::vector<Stretched> row = digitsDrawn(player1, later);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0], (Stretched{328, 657, 392, 772, row[0].image})) << digit;
    digitImage[digit] = row[0].image;
    raise(player1, 1);
  }
  // The loop left the score at 10; 1224 more gives 1234.
  raise(player1, 1234 - 10);
  // Four digits take 256 pixels, so the row starts at 360 - 128 = 232 and each digit sits 64
  // further right.
  EXPECT_EQ(digitsDrawn(player1, later),
            (std::vector<Stretched>{{232, 657, 296, 772, digitImage[1]},
                                    {296, 657, 360, 772, digitImage[2]},
                                    {360, 657, 424, 772, digitImage[3]},
                                    {424, 657, 488, 772, digitImage[4]}}));

  // Player 2, on the blue side, draws its zero higher, at y 442, with another image.
  const std::vector<Stretched> blueZero = digitsDrawn(*admin.getScoreInfo(2), later);
  ASSERT_EQ(blueZero.size(), 1u);
  EXPECT_EQ(blueZero[0].y1, 442);
  EXPECT_NE(blueZero[0].image, digitImage[0]);
  playmode::g_player1Blue = 1;
  playmode::g_player2Blue = 0;
  // The records are reset after the swap. Player 1 then draws the blue zero and player 2 the other
  // one.
  admin.reset(4);
  EXPECT_EQ(digitsDrawn(player1, later)[0].image, blueZero[0].image);
  EXPECT_EQ(digitsDrawn(*admin.getScoreInfo(2), later)[0].image, digitImage[0]);
  playmode::g_player1Blue = 0;
  playmode::g_player2Blue = 1;
}

struct PopUp {
  int alpha, x, y, image;
  bool operator==(const PopUp&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PopUp& p) {
  return out << "{alpha " << p.alpha << " at " << p.x << "," << p.y << " #" << p.image << "}";
}

// The pop-up of a frame: its blend, then its plain draw, then the blend back to opaque. None: alpha -1.
PopUp popUpDrawn(CScoreInfo& record, std::int32_t now) {
  const std::vector<std::string> lines = drawTraceOf([&] { record.draw(now); });
  // k + 2 < size keeps all three lines inside the trace. The blend mode and the transparency flag
  // are read but not checked.
  for (std::size_t k = 0; k + 2 < lines.size(); ++k) {
    PopUp p{};
    int mode = 0;
    int transparent = 0;
    if (std::sscanf(lines[k].c_str(), "SetDrawBlend %d %d", &mode, &p.alpha) == 2 &&
        std::sscanf(lines[k + 1].c_str(), "DrawImage %d %d %d %d", &p.x, &p.y, &p.image, &transparent) == 4) {
      EXPECT_EQ(lines[k + 2], "SetDrawBlend 1 255");
      return p;
    }
  }
  return {-1, 0, 0, -1};
}

TEST(CScoreInfoDraw, PopUpSlidesInStaysAndSlidesOutInOneSecond) {
  CScoreInfoAdmin& admin = CScoreInfoAdmin::getInstance();
  admin.reset(4);
  CScoreInfo& player1 = *admin.getScoreInfo(1);
  admin.addJrBonus(1, kNow);
  // The image is read half a second in, while the pop-up is fully shown.
  const int jrBonus = popUpDrawn(player1, kNow + 500).image;
  const struct {
    std::int32_t e;
    int alpha;
    int x;
  } cases[] = {{0, 0, 480},     {65, 127, 455},  {129, 253, 430}, {130, 255, 430}, {500, 255, 430},
               {869, 255, 430}, {870, 255, 430}, {935, 127, 405}, {999, 1, 381}};
  // Over its 1000 ms the pop-up first fades and slides in over 130 ms: alpha 0 to 255, x 480 to
  // 430, so 127 and 455 at 65 ms. It holds until 870 ms, then fades and slides left over the last
  // 130 ms, reaching alpha 1 at x 381 by 999 ms.
  for (const auto& c : cases) {
    EXPECT_EQ(popUpDrawn(player1, kNow + c.e), (PopUp{c.alpha, c.x, 737, jrBonus})) << c.e;
  }
  // At 1000 ms it is gone.
  EXPECT_EQ(popUpDrawn(player1, kNow + 1000).alpha, -1);

  // A miss of a note sent by JR shows the damage; an end bonus hides it while the bonus shows.
  player1.addJudge(0, kMiss, true, kNow + 2000, false, false, 0);
  const int jrDamage = popUpDrawn(player1, kNow + 2500).image;
  EXPECT_NE(jrDamage, jrBonus);
  const int fcBonus = player1.getEndBonusImage(0);
  player1.addEndBonus(50, fcBonus, kNow + 1100);
  // The bonus started at kNow + 1100, so at 2050 it is 950 ms in and sliding out: alpha 98, x 400.
  EXPECT_EQ(popUpDrawn(player1, kNow + 2050), (PopUp{98, 400, 737, fcBonus}));
  // By 2100 the bonus has run its second. The damage, 100 ms into its own slide-in, shows again:
  // 255 x 100 / 130 gives alpha 196.
  EXPECT_EQ(popUpDrawn(player1, kNow + 2100), (PopUp{196, 441, 737, jrDamage}));

  admin.addJrBonus(2, kNow);
  // Player 2's pop-up uses the same image and x but sits at y 522.
  EXPECT_EQ(popUpDrawn(*admin.getScoreInfo(2), kNow + 500), (PopUp{255, 430, 522, jrBonus}));
}

TEST(CScoreInfo, EndBonusImagesByMissCount) {
  CScoreInfoAdmin& admin = CScoreInfoAdmin::getInstance();
  admin.reset(1);
  const CScoreInfo& record = *admin.getScoreInfo(1);
  // Arguments 0, 1 and 2 each give a loaded image, and all three differ.
  const std::set<int> images{record.getEndBonusImage(0), record.getEndBonusImage(1), record.getEndBonusImage(2)};
  EXPECT_EQ(images.size(), 3u);
  EXPECT_EQ(images.count(-1), 0u);
  // Outside 0 to 2 the answer is -1, on either side.
  EXPECT_EQ(record.getEndBonusImage(3), -1);
  EXPECT_EQ(record.getEndBonusImage(-1), -1);
}

}  // namespace
