/*
 * Folds one play into a stored record taken by value and returns the new copy. Each of the four
 * bests is replaced when the play matches or beats it, and its date moves to now; the play count
 * and the last play date move on every call.
 */
#include "playmode/PlayDataMerge.h"

#include <limits>

namespace playmode {

fileManagement::musicalScore::CPlayDataRecord mergePlayOutcome(fileManagement::musicalScore::CPlayDataRecord stored,
                                                               const PlayOutcome& play, std::uint64_t now) {
  if (play.score >= stored.maxScore) {
    stored.maxScore = play.score;
    stored.lastScoreDate = now;
  }
  // Fewer misses is better, so the test runs the other way, and a tie still renews the miss date.
  if (play.missCount <= stored.minMissCount) {
    stored.minMissCount = play.missCount;
    stored.lastMissDate = now;
  }
  if (play.jrCount >= stored.maxJRCount) {
    stored.maxJRCount = play.jrCount;
    stored.lastJRDate = now;
  }
  if (play.achievementRate >= stored.achiRate) {
    stored.achiRate = play.achievementRate;
    stored.lastARDate = now;
  }
  // A count read from a damaged file may stand at the top already; it stays there.
  if (stored.playCount < std::numeric_limits<std::int32_t>::max()) {
    ++stored.playCount;
  }
  stored.lastPlayDate = now;
  return stored;
}

}  // namespace playmode
