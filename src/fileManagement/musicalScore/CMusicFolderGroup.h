// The charts one song folder gave: at most one per difficulty. The music select screen groups charts by it.
#pragma once

#include <array>
#include <cstdint>

namespace fileManagement::musicalScore {

struct CMusicFolderGroup {
  static constexpr std::int32_t kEmptySlot = -1;  // no chart id is negative
  static constexpr int kDifficultyCount = 5;

  explicit CMusicFolderGroup(std::int32_t musicInfoId) : fMusicInfoId(musicInfoId) {}

  bool hasChartOfDifficulty(std::int32_t difficulty) const {
    return fMusicalScoreIdByDifficulty[static_cast<std::size_t>(difficulty)] != kEmptySlot;
  }

  // Chart id per difficulty 0 to 4, kEmptySlot until a chart of that difficulty is registered.
  std::array<std::int32_t, kDifficultyCount> fMusicalScoreIdByDifficulty{kEmptySlot, kEmptySlot, kEmptySlot,
                                                                         kEmptySlot, kEmptySlot};
  std::int32_t fMusicalScoreCount = 0;
  std::int32_t fMusicInfoId;  // the group's index in the registry
};

}  // namespace fileManagement::musicalScore
