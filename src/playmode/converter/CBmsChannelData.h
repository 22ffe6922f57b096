// The text of one BMS channel in one bar: two-character pairs spread evenly over the bar. The bar's common grid
// (see CBmsConverter::getLcmResolution) gives each channel a step; pair p of a channel with k pairs lies at grid
// position p * step, that is at the fraction p / k of the bar.
#pragma once

#include <cstdint>
#include <string>

#include "playmode/converter/CChartFaultNotice.h"

namespace playmode {

class CBmsChannelData {
 public:
  static constexpr const char* kEmptyData = "00";

  // Takes a channel line's text after the colon. A last odd character is dropped and an empty text counts as
  // "00", so that every text holds whole pairs and gives the grid a length.
  void setData(std::string data);

  // True when a pair of this channel sits at the grid position and is not "00".
  bool hasObject(std::int32_t position, CChartFaultNotice& notice) const;
  // The pair at the grid position read as a hexadecimal number; 0 when no pair sits there.
  std::int32_t getHexValue(std::int32_t position, CChartFaultNotice& notice) const;

  std::string fData = kEmptyData;
  std::int32_t fStep = 1;  // grid positions between two pairs; set per bar with the bar's grid

 private:
  // Index of the pair's first character, or -1 when no pair starts at the position. A pair past the end of the
  // text (only a caller's wrong position can ask for one) is reported and counts as no pair.
  std::int64_t pairIndex(std::int32_t position, CChartFaultNotice& notice) const;
};

}  // namespace playmode
