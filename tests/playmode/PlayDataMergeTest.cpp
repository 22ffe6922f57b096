/*
 * Checks mergePlayOutcome, which folds one play's score, MISS count, JR count and achievement rate
 * into a stored record. In these cases, each value the play equals or beats replaces the stored
 * one and renews that value's date. The play count rises by one and the last-play date is renewed.
 * A play count already at its maximum stays there.
 */
#include "playmode/PlayDataMerge.h"

#include <gtest/gtest.h>

#include <limits>

namespace playmode {
namespace {

using fileManagement::musicalScore::CPlayDataRecord;

// Only the order of the two matters: kNow is the time the merge stamps, and kOld is the stored
// dates' time.
constexpr std::uint64_t kOld = 133'000'000'000'000'000;  // a file time some while ago
constexpr std::uint64_t kNow = 134'000'000'000'000'000;

// Stored: score 800, 3 misses, 5 JR, 90.0 %, 4 plays, every date kOld.
CPlayDataRecord storedBest() {
  // The field order is score, MISS count, JR count, play count and rate, followed by five dates:
  // last play, then one each for score, MISS, JR and rate.
  return {800, 3, 5, 4, 900, kOld, kOld, kOld, kOld, kOld};
}

TEST(PlayDataMerge, BetterOrEqualValuesReplaceTheStoredOnesAndRenewTheirDates) {
  const struct {
    const char* name;
    CPlayDataRecord stored;
    PlayOutcome play;
    CPlayDataRecord merged;
  } cases[] = {
      {"a first play sets every value and every date", CPlayDataRecord{}, {500, 12, 2, 750},
       {500, 12, 2, 1, 750, kNow, kNow, kNow, kNow, kNow}},
      {"a first play with nothing hit still beats the never-played defaults", CPlayDataRecord{}, {0, 40, 0, 0},
       {0, 40, 0, 1, 0, kNow, kNow, kNow, kNow, kNow}},
      {"a lower score with the same MISS count renews only the MISS date", storedBest(), {700, 3, 1, 800},
       {800, 3, 5, 5, 900, kNow, kOld, kNow, kOld, kOld}},
      {"better in each field replaces each", storedBest(), {950, 1, 9, 980},
       {950, 1, 9, 5, 980, kNow, kNow, kNow, kNow, kNow}},
      {"equal in each field renews each date", storedBest(), {800, 3, 5, 900},
       {800, 3, 5, 5, 900, kNow, kNow, kNow, kNow, kNow}},
      {"worse in each field counts the play only", storedBest(), {100, 30, 0, 200},
       {800, 3, 5, 5, 900, kNow, kOld, kOld, kOld, kOld}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CPlayDataRecord merged = mergePlayOutcome(c.stored, c.play, kNow);
    EXPECT_EQ(merged.maxScore, c.merged.maxScore);
    EXPECT_EQ(merged.minMissCount, c.merged.minMissCount);
    EXPECT_EQ(merged.maxJRCount, c.merged.maxJRCount);
    EXPECT_EQ(merged.achiRate, c.merged.achiRate);
    EXPECT_EQ(merged.playCount, c.merged.playCount);
    // The field checks above name the field that differs; this check also covers the dates.
    EXPECT_EQ(merged, c.merged);
  }
}

TEST(PlayDataMerge, APlayCountAtItsTopFromADamagedFileStaysThere) {
  CPlayDataRecord stored = storedBest();
  stored.playCount = std::numeric_limits<std::int32_t>::max();
  const CPlayDataRecord merged = mergePlayOutcome(stored, {1, 1, 1, 1}, kNow);
  EXPECT_EQ(merged.playCount, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(merged.lastPlayDate, kNow);
}

}  // namespace
}  // namespace playmode
