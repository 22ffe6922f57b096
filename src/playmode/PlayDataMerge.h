// How one play of player 1 renews a chart's stored best results: each better or equal value replaces the stored one
// and renews its date, and every saved play counts and dates the play itself.
#pragma once

#include <cstdint>

#include "fileManagement/musicalScore/CPlayDataRecord.h"

namespace playmode {

// What a play gives to the stored results.
struct PlayOutcome {
  std::int32_t score = 0;
  std::int32_t missCount = 0;
  std::int32_t jrCount = 0;
  std::int32_t achievementRate = 0;  // tenths of a percent
};

// The stored results after a play at `now` (a file time of the local wall-clock time): a first play sets every
// value and every date, since the defaults (no score, 9999999 misses) are matched or beaten by any play.
fileManagement::musicalScore::CPlayDataRecord mergePlayOutcome(fileManagement::musicalScore::CPlayDataRecord stored,
                                                               const PlayOutcome& play, std::uint64_t now);

}  // namespace playmode
