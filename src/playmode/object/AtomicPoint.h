// A point shared between the play threads: each coordinate is read and written whole; a reader may see x of one
// update and y of the next, which the next frame corrects.
#pragma once

#include "playmode/object/ObjPoint.h"
#include "playmode/object/RelaxedAtomic.h"

namespace playmode::object {

class AtomicPoint {
 public:
  explicit AtomicPoint(ObjPoint point = {}) : fX(point.x), fY(point.y) {}

  ObjPoint load() const { return {fX, fY}; }
  void store(ObjPoint point) {
    fX = point.x;
    fY = point.y;
  }

 private:
  RelaxedAtomic<int> fX;
  RelaxedAtomic<int> fY;
};

}  // namespace playmode::object
