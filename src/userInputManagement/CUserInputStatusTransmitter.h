// Merges the menus' two input sources, touch batches and mouse states, into one list of input slots for the
// listener the current screen installed.
#pragma once

namespace userInputManagement {

class CUserInputStatusTransmitter {
 public:
  static CUserInputStatusTransmitter& getInstance();
  // A mouse state in window pixels: 1 down, 2 move, 3 up.
  void notifyMouseStatus(int x, int y, int state);

  // Window size in pixels, set by start-up before any input arrives.
  int fWindowWidth = 360;
  int fWindowHeight = 640;

 private:
  CUserInputStatusTransmitter() = default;
};

}  // namespace userInputManagement
