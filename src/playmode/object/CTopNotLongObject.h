// A single note aimed at one of the three top judge points of its side.
#pragma once

#include "playmode/object/CNotLongObject.h"

namespace playmode::object {

class CTopNotLongObject : public CNotLongObject {
 public:
  explicit CTopNotLongObject(IReflecEffect* reflecEffect) : CNotLongObject(reflecEffect, false, -1) {}

  bool isTop() const override { return true; }
};

}  // namespace playmode::object
