// What the mode loop needs of the screens and the window: one run operation per screen, the closed-window check
// and the pause between two screens. The program's own set reaches the screen singletons and the kit; tests put in
// fakes.
#pragma once

class IModeScreens {
 public:
  virtual ~IModeScreens() = default;
  virtual int executeTop() = 0;
  // Writes the next mode and the chosen chart id unless the window was closed; 3 when its display loop failed.
  virtual int executeSelectMusicMode(int* nextMode, int* chartId) = 0;
  // 3 when the play's notes could not be freed, which ends the program.
  virtual int executePlayMode(int chartId) = 0;
  virtual int executeTouchTest() = 0;
  virtual int executeConnectScreen() = 0;
  virtual bool isWindowClosed() = 0;
  virtual void waitBetweenScreens() = 0;
};
