/*
 * Drives the screens as a state machine over the mode codes. Each step runs the screen for the
 * current mode and takes its next mode, with a pause and a window check between screens.
 */
#include "systemManagement/CModeLoop.h"

#include "utility/DebugLog.h"

void CModeLoop::run(IModeScreens& screens) {
  int mode = kModeTitle;
  int chartId = 0;
  if (screens.isWindowClosed()) {
    return;
  }
  while (runScreen(screens, mode, chartId) == Step::kContinue) {
    screens.waitBetweenScreens();
    if (screens.isWindowClosed()) {
      return;
    }
  }
}

CModeLoop::Step CModeLoop::runScreen(IModeScreens& screens, int& mode, int& chartId) {
  switch (mode) {
    case kModeTitle:
    case kModeTitleAgain:
      mode = screens.executeTop();
      return Step::kContinue;
    case kModeSelectMusic: {
      int nextMode = mode;
      // The chosen chart id stays in `chartId` for the play screen that follows.
      if (screens.executeSelectMusicMode(&nextMode, &chartId) == kResultFatal) {
        return Step::kStop;
      }
      mode = nextMode;
      return Step::kContinue;
    }
    case kModePlay:
      if (screens.executePlayMode(chartId) == kResultFatal) {
        return Step::kStop;
      }
      // After play, the music select screen always comes next.
      mode = kModeSelectMusic;
      return Step::kContinue;
    case kModeTouchTest:
      mode = screens.executeTouchTest();
      return Step::kContinue;
    case kModeConnect:
      mode = screens.executeConnectScreen();
      return Step::kContinue;
    case kModeQuit:
      writeDebugLog("Call DxLibEnd\n");
      return Step::kStop;
    // An unknown mode runs nothing and loops again, pausing, with the same mode.
    default:
      return Step::kContinue;
  }
}
