// One channel slot of a converted chart row: whether the slot holds a note, and how the note builder is to treat it
// (tap or long note, chained to the slot's previous note, bound to the slot's fixed lane).
#pragma once

#include <cstdint>

namespace playmode {

class CChannelObj {
 public:
  static constexpr std::int32_t kNoObject = -1;
  static constexpr std::int32_t kTapObject = 1;

  // -1: no note; 1: a tap note; any other value: a long note starting in this row, its length in milliseconds (end
  // hit time minus start hit time, truncated toward zero). A length that truncates to 1 therefore reads as a tap.
  std::int32_t fValue = kNoObject;
  // The note continues a chain from the previous note of the same slot.
  bool fChained = false;
  // The note is bound to the fixed lane of its slot instead of a lane chosen at play time (own format only).
  bool fFixedLine = false;

  bool hasObject() const { return fValue != kNoObject; }
};

}  // namespace playmode
