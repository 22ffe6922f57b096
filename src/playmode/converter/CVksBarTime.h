// One bar of an own-format chart's timeline: its length factor, its tempo changes in the order they were added, and
// once the timeline is built the time of its end.
#pragma once

#include <vector>

#include "playmode/converter/CVksBpmPoint.h"

namespace playmode {

class CVksBarTime {
 public:
  double fEndTime = 0.0;  // seconds from the chart start, cumulative over all bars before
  double fLength = 1.0;   // 1.0 is one bar of four beats
  std::vector<CVksBpmPoint> fBpmPoints;
};

}  // namespace playmode
