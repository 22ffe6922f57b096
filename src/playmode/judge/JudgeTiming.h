// The judgement kinds of a play and the timing rule that turns the distance between a touch and a note's target
// time into one. Times are play milliseconds (since the play start time).
#pragma once

#include <cstdint>
#include <cstdlib>

namespace playmode::judge {

inline constexpr std::int32_t kJust = 0;
inline constexpr std::int32_t kGreat = 1;
inline constexpr std::int32_t kGood = 2;
inline constexpr std::int32_t kMiss = 3;
inline constexpr std::int32_t kNotJudged = 4;

inline constexpr std::int32_t kJustWindow = 33;   // at most this far from the target time: JUST
inline constexpr std::int32_t kGreatWindow = 63;  // at most this far: GREAT; farther: GOOD
// A touch judges a note only while the note's target time is less than this far ahead; late touches have no limit
// but the miss sweep.
inline constexpr std::int32_t kJudgeableAhead = 128;

// The kind of a touch at play time `elapsed` on a note aimed at `targetTime`.
constexpr std::int32_t judgeKindAt(std::int32_t elapsed, std::int32_t targetTime) {
  const std::int64_t distance = std::llabs(static_cast<std::int64_t>(elapsed) - targetTime);
  return distance <= kJustWindow ? kJust : distance <= kGreatWindow ? kGreat : kGood;
}

// Whether a touch at play time `elapsed` may judge a note aimed at `targetTime`.
constexpr bool judgeableAt(std::int32_t elapsed, std::int32_t targetTime) {
  return static_cast<std::int64_t>(targetTime) - elapsed < kJudgeableAhead;
}

}  // namespace playmode::judge
