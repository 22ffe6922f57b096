// The mode loop's screens as the program runs them: the screen singletons and the kit's window.
#pragma once

#include "network/CConnectScreen.h"
#include "playmode/CPlayMode.h"
#include "selectMusic/CSelectMusicUI.h"
#include "systemManagement/IModeScreens.h"
#include "userInterface/top/CTopUI.h"
#include "userInterface/touchTest/CTouchTest.h"

class CModeScreens : public IModeScreens {
 public:
  // Takes the screen singletons, building any not built yet.
  CModeScreens();

  int executeTop() override;
  int executeSelectMusicMode(int* nextMode, int* chartId) override;
  int executePlayMode(int chartId) override;
  int executeTouchTest() override;
  int executeConnectScreen() override;
  bool isWindowClosed() override;
  void waitBetweenScreens() override;

 private:
  musicSelect::CSelectMusicUI& fSelectMusic;
  playmode::CPlayMode& fPlayMode;
  userInterface::touchTest::CTouchTest& fTouchTest;
  userInterface::top::CTopUI& fTop;
  network::CConnectScreen& fConnectScreen;
};
