// What a note tells the wall-flash display when it bounces off a side wall. The play's wall-flash display
// implements it; a note bound to none shows no flash.
#pragma once

namespace playmode::object {

class IReflecEffect {
 public:
  virtual ~IReflecEffect() = default;
  // x, y: the note's position just after the bounce; time: elapsed play time; player 1 or 2.
  virtual bool setEffect(int x, int y, int time, int player) = 0;
};

}  // namespace playmode::object
