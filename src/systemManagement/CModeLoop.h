// The mode loop: runs one screen at a time, each returning the mode of the next, until the program ends.
#pragma once

#include "systemManagement/IModeScreens.h"

class CModeLoop {
 public:
  // Mode codes a screen returns.
  static constexpr int kModeQuit = -1;
  static constexpr int kModeTitle = 0;
  static constexpr int kModeSelectMusic = 1;
  static constexpr int kModePlay = 3;
  static constexpr int kModeTouchTest = 4;
  static constexpr int kModeConnect = 5;
  static constexpr int kModeTitleAgain = 6;
  // Result of the music select screen and of play mode that ends the program.
  static constexpr int kResultFatal = 3;

  // Starts at the title and returns when a screen quits or the window is closed.
  static void run(IModeScreens& screens);

 private:
  enum class Step { kContinue, kStop };
  static Step runScreen(IModeScreens& screens, int& mode, int& chartId);
};
