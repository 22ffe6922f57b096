// The touch test screen: shows the touch points the window receives.
#pragma once

namespace userInterface {

class CTouchTest {
 public:
  static CTouchTest& getInstance();
  // Runs until the user leaves; returns the next mode (0, the title).
  int execute();

 private:
  CTouchTest() = default;
};

}  // namespace userInterface
