// One object line of an own-format chart, kept in file order until the timeline is complete.
#pragma once

#include <cstdint>
#include <string>

namespace playmode {

class CVksToken {
 public:
  std::string fData;  // two-character units, one per equal division of the bar
  std::int32_t fKind = 0;
  std::int32_t fBar = 0;
};

}  // namespace playmode
