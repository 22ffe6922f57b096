// A long note aimed at a lane judge point, bound to the fixed line of its lane or placed in a free lane.
#pragma once

#include "playmode/object/CLongObject.h"

namespace playmode::object {

class CNormalLongObject : public CLongObject {
 public:
  // vertical: bound to the fixed line of its lane; laneSlot: the chart row's channel slot it came from.
  CNormalLongObject(IReflecEffect* reflecEffect, bool vertical, int laneSlot)
      : CLongObject(reflecEffect, vertical, laneSlot) {}

  bool isTop() const override { return false; }
};

}  // namespace playmode::object
