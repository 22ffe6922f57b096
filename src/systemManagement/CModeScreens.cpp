/*
 * Connects the mode loop's screen calls to the singleton screens, each fetched once in the
 * constructor. Window message pumping and the pause between screens go through the platform kit.
 */
#include "systemManagement/CModeScreens.h"

#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"

namespace {
constexpr int kPauseBetweenScreensMilliseconds = 200;
}  // namespace

CModeScreens::CModeScreens()
    : fSelectMusic(musicSelect::CSelectMusicUI::getInstance()),
      fPlayMode(playmode::CPlayMode::getInstance()),
      fTouchTest(userInterface::touchTest::CTouchTest::getInstance()),
      fTop(userInterface::top::CTopUI::getInstance()),
      fConnectScreen(network::CConnectScreen::getInstance()) {}

int CModeScreens::executeTop() { return fTop.execute(); }

int CModeScreens::executeSelectMusicMode(int* nextMode, int* chartId) {
  return fSelectMusic.executeSelectMusicMode(nextMode, chartId);
}

int CModeScreens::executePlayMode(int chartId) { return fPlayMode.executePlayMode(chartId); }

int CModeScreens::executeTouchTest() { return fTouchTest.execute(); }

int CModeScreens::executeConnectScreen() { return fConnectScreen.execute(); }

// A nonzero result from pumping the window messages counts as the window being closed.
bool CModeScreens::isWindowClosed() { return PumpWindowMessages() != 0; }

void CModeScreens::waitBetweenScreens() { WaitMilliseconds(kPauseBetweenScreensMilliseconds); }
