// A single note aimed at a lane judge point, either bound to the fixed line of its lane or placed in a free lane.
#pragma once

#include "playmode/object/CNotLongObject.h"

namespace playmode::object {

class CNormalNotLongObject : public CNotLongObject {
 public:
  // vertical: bound to the fixed line of its lane; laneSlot: the chart row's channel slot it came from.
  CNormalNotLongObject(IReflecEffect* reflecEffect, bool vertical, int laneSlot)
      : CNotLongObject(reflecEffect, vertical, laneSlot) {}

  bool isTop() const override { return false; }
};

}  // namespace playmode::object
