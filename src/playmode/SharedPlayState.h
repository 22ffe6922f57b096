// The values every play thread shares, in one place that the display, the judge, the auto player and the play
// sounds read without knowing each other: the play clock's start and each side's active range of notes (here), the
// colour sides and the workers' stop and end flags (their own leaf headers, included). The display thread alone
// writes the clock and the ranges; the others read each value whole, without a lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "playmode/PlayWorkerSignals.h"
#include "playmode/PlayerColourSides.h"

namespace playmode {

// The play start time and the range ends while no play runs.
inline constexpr std::int32_t kUnsetPlayTime = -10000;

// Index range of one player's notes that are searched and drawn, both ends inclusive.
struct ActiveRange {
  std::atomic<std::int32_t> first{kUnsetPlayTime};
  std::atomic<std::int32_t> last{kUnsetPlayTime};
};

struct SharedPlayState {
  // The kit's millisecond counter at the play's time zero; kUnsetPlayTime while no play runs.
  std::atomic<std::int32_t> fPlayStartTime{kUnsetPlayTime};
  ActiveRange fActiveRange1P;
  ActiveRange fActiveRange2P;

  // Player 1's range for 1, player 2's for any other value.
  const ActiveRange& activeRange(std::int32_t player) const { return player == 1 ? fActiveRange1P : fActiveRange2P; }
  bool clockSet() const { return fPlayStartTime.load() != kUnsetPlayTime; }
};

inline SharedPlayState g_sharedPlayState;

}  // namespace playmode
