// What the typed BMS chain-marking passes remember of one named lane: the kind of its last note, when it was hit,
// the gap before it and whether it was chained.
#pragma once

#include <cstdint>

namespace playmode {

class CBmsLaneState {
 public:
  static constexpr std::int32_t kNoNote = 0;
  static constexpr std::int32_t kLongNote = 1;

  std::int32_t fKind = kNoNote;  // 0 no note yet, 1 a long note, else the group (2 or 3) of its last tap
  double fLastTime = -1000.0;    // ms
  double fInterval = 0.0;        // ms between the lane's last two notes
  bool fChainedLast = false;
};

}  // namespace playmode
