// Where a note launched at the other side meets the side walls: one wall point for a one-reflection path, two for
// the two reflections of a JR, chosen from the columns of its start and judge x so that paths stay on the field.
#pragma once

#include <array>

#include "playmode/object/ObjPoint.h"

namespace playmode {

class WallPoints {
 public:
  static constexpr int kColumnCount = 7;

  // Column 0..6 of an x: the first column whose midpoint to the next lies beyond x.
  static int columnOf(int x);
  // Top point 0..2 nearest to an x.
  static int topIndexOf(int x);

  // Direction 0 meets the left wall first, 1 the right wall.
  static object::ObjPoint oneReflection(int startX, int judgeX, int direction, int player);
  static std::array<object::ObjPoint, 2> twoReflections(int judgeX, int direction, int player);
  static object::ObjPoint topReflection(int startX, int judgeX, int direction, int player);
};

}  // namespace playmode
