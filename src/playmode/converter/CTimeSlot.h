// One row of a converted chart: every note one side must hit at one instant, in 23 channel slots, with the instant
// and the two instants at which the notes appear. Rows are kept by value, one list per side, earliest hit first;
// the note builder turns every used slot into one note object.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "playmode/converter/CChannelObj.h"

namespace playmode {

class CTimeSlot {
 public:
  static constexpr std::size_t kChannelCount = 23;
  // Slots 0 to 7 are lane notes (fixed lanes 1 to 7 when fFixedLine), 8 to 13 top notes at top points 1, 2, 3, 1, 2,
  // 3, 14 to 16 free notes, 17 to 22 the free notes of a count unit of the own format.
  static constexpr std::size_t kFirstTopSlot = 8;
  static constexpr std::size_t kLastTopSlot = 13;
  static constexpr std::size_t kFirstFreeCountSlot = 17;

  CTimeSlot();

  std::array<CChannelObj, kChannelCount> fChannelObj;
  double fAppearTime;       // ms from the chart start at which the row's notes appear
  double fHitTime;          // ms from the chart start (the start of the first bar) at which they are to be hit
  double fEarlyAppearTime;  // a second appear instant, earlier than fAppearTime
  std::int32_t fObjNum;     // notes in the row; 2 or more gives each of them the concurrent mark

  static bool isTopSlot(std::size_t slot) { return slot >= kFirstTopSlot && slot <= kLastTopSlot; }
};

// One side's rows, in ascending fHitTime.
using TimeSlotList = std::vector<CTimeSlot>;

}  // namespace playmode
