// The judge's memory of one touch point: the record last seen at its index in the batches of one source, and, after
// a JUST on a gold note, the note that a quick flick of the same touch would throw at the opponent.
#pragma once

#include <cstdint>

namespace playmode::object {
class CObject;
}

namespace playmode::judge {

struct CJudgeFinger {
  static constexpr std::int32_t kUnset = -10000;

  std::int32_t state = 0;   // of the record last seen: 1 down, 2 move, 4 up, 0 none
  std::int32_t x = kUnset;  // logical units
  std::int32_t y = kUnset;
  bool jrArmed = false;                 // a JUST on a gold note was made by this touch
  object::CObject* jrTarget = nullptr;  // the note a flick would throw (none: the gold note launched nothing)
  std::int32_t downTime = kUnset;       // the kit's millisecond time of the record's down
  std::int32_t downX = kUnset;          // where the down that was judged touched, logical units
  std::int32_t downY = kUnset;

  void disarm() {
    jrArmed = false;
    jrTarget = nullptr;
  }
};

}  // namespace playmode::judge
