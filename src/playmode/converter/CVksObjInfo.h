// One own-format object at one instant, as the object lines leave it before rows are built: whether it is chained,
// how many notes it stands for, a speed change, its fixed-lane binding, its long-note length and the tempo there.
#pragma once

#include <cstdint>

namespace playmode {

class CVksObjInfo {
 public:
  static constexpr std::int32_t kChained = 0;
  static constexpr std::int32_t kNotChained = 2;

  std::int32_t fLnFlag = kNotChained;
  std::int32_t fCount = 1;
  std::int32_t fSpeed = 0;  // speed-change objects only
  bool fFixedLane = false;
  std::int32_t fLongLength = 0;  // ms; 0 for a tap
  double fBpm = 0.0;
};

}  // namespace playmode
