// What the release of a touch or click on the chart list means: a tap (select the cell under it), a flick (keep the
// list moving), or both for a quick release at speed. Pure: the screen's listener hands in what its input slot says.
#pragma once

#include <cstdint>

namespace musicSelect {

struct ReleaseGesture {
  bool decide;  // select the cell under the release
  bool flick;   // start a flick with the flick vector's x part

  bool operator==(const ReleaseGesture&) const = default;
};

// now and downTime in kit milliseconds; flickX, flickY the slot's flick vector in window pixels per second (a
// mouse's x part already divided by 4). Held under 100 ms or slower than speed^2 300 decides; speed^2 from 300
// flicks. The squared speed is taken in 64 bits: a fast flick squares past 32 bits.
ReleaseGesture classifyRelease(std::int32_t now, std::int32_t downTime, std::int32_t flickX, std::int32_t flickY);

}  // namespace musicSelect
