// The touch test screen: shows the touch points the window receives.
#pragma once

#include "TouchRecord.h"

namespace userInterface {

class CTouchTest {
 public:
  static CTouchTest& getInstance();
  // Runs until the user leaves; returns the next mode (0, the title).
  int execute();
  // One touch batch from the touch reader, which calls it only while fActive is set. 0.
  int onTouch(TouchRecord* records, int count);

  bool fActive = false;  // true while execute runs

 private:
  CTouchTest() = default;
};

}  // namespace userInterface
