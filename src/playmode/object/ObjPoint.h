// A point or a vector of the 720 x 1280 logical play field, in whole logical pixels.
#pragma once

namespace playmode::object {

struct ObjPoint {
  int x = 0;
  int y = 0;

  friend bool operator==(const ObjPoint&, const ObjPoint&) = default;
  friend ObjPoint operator+(ObjPoint a, ObjPoint b) { return {a.x + b.x, a.y + b.y}; }
  friend ObjPoint operator-(ObjPoint a, ObjPoint b) { return {a.x - b.x, a.y - b.y}; }
};

}  // namespace playmode::object
