// A tempo change inside one bar of an own-format chart: from this position (0 to below 1) on, time runs at the BPM.
#pragma once

namespace playmode {

class CVksBpmPoint {
 public:
  double fPosition = 0.0;
  double fBpm = 0.0;
};

}  // namespace playmode
