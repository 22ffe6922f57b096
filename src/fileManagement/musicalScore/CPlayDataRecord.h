// The stored best results of one chart, kept in its record for the whole run and in its play-data file between
// runs. Dates are Windows file-time values of the local wall-clock time, 0 for never.
#pragma once

#include <cstdint>

namespace fileManagement::musicalScore {

struct CPlayDataRecord {
  static constexpr std::int32_t kNeverPlayedMissCount = 9999999;

  std::int32_t maxScore = 0;
  std::int32_t minMissCount = kNeverPlayedMissCount;
  std::int32_t maxJRCount = 0;
  std::int32_t playCount = 0;
  std::int32_t achiRate = 0;  // tenths of a percent
  std::uint64_t lastPlayDate = 0;
  std::uint64_t lastScoreDate = 0;
  std::uint64_t lastMissDate = 0;
  std::uint64_t lastJRDate = 0;
  std::uint64_t lastARDate = 0;

  // Every field back to its never-played default.
  void initialize() { *this = CPlayDataRecord{}; }

  bool operator==(const CPlayDataRecord&) const = default;
};

}  // namespace fileManagement::musicalScore
