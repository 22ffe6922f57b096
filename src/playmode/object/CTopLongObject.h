// A long note aimed at one of the three top judge points of its side.
#pragma once

#include "playmode/object/CLongObject.h"

namespace playmode::object {

class CTopLongObject : public CLongObject {
 public:
  explicit CTopLongObject(IReflecEffect* reflecEffect) : CLongObject(reflecEffect, false, -1) {}

  bool isTop() const override { return true; }
};

}  // namespace playmode::object
