// The timeline of one own-format conversion: every bar by index from 0, and the tempo at the chart start.
#pragma once

#include <vector>

#include "playmode/converter/CVksBarTime.h"

namespace playmode {

class CVksBarList {
 public:
  explicit CVksBarList(double defaultBpm) : fDefaultBpm(defaultBpm) {}

  std::vector<CVksBarTime> fBars;
  double fDefaultBpm;
};

}  // namespace playmode
