// The program's spine: start-up (settings, kit, every subsystem once), the mode loop, the mouse polling thread
// that feeds mouse input to the input transmitter, and the shutdown. No state of its own.
#pragma once

#include "systemManagement/MousePollingThreadParam.h"

class CSystemManager {
 public:
  // Kit set-up, instance initialisation and the mode loop; true after the mode loop ended normally.
  static bool boot();
  // Settings and kit set-up; false only when the kit itself could not be initialised.
  static bool dxLibInit();
  // Loading screen, input, mouse polling thread and every subsystem's initialisation; false when the program
  // cannot run without the step that failed (after its error screen).
  static bool instanceInit();
  // The touch reader, which tells the user and leaves the program on the mouse alone when touch cannot be used, and
  // the result screen's view of it.
  static void initializeTouchInput();
  // The mode loop, then the shutdown. Always true.
  static bool transitedMode();
  // Asks the polling thread to stop and waits for it.
  static void stopMousePolling();
  // The polling thread's body: polls until the stop request. 0.
  static int mousePollingThread(MousePollingThreadParam* param);

 private:
  static void pollMouseLoop(MousePollingThreadParam* param);
  static bool startMousePolling();
  static void drawLoadingScreen(bool initializing);
};
