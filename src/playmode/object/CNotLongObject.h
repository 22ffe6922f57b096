// A single (tap) note: moves along its path and draws its image with the concurrence mark, the chain link to the
// previous note of its chain and, once sent by JR, the JR mark.
#pragma once

#include "playmode/object/CObject.h"

namespace playmode::object {

class CNotLongObject : public CObject {
 public:
  bool isLong() const override { return false; }

 protected:
  using CObject::CObject;

  void moveTo(int time) override;
  void drawActive() override;
};

}  // namespace playmode::object
