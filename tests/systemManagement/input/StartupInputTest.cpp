// Start-up's input steps on a headless kit: the touch set-up with its message when no touch device exists, and the
// mouse polling thread feeding the input transmitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CJudgeInputEvent.h"
#include "CTouchStatus.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/ScopedWorkingFolder.h"
#include "systemManagement/CSystemManager.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "utility/ScopedMutexLock.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

using userInputManagement::CUserInputStatusTransmitter;
using userInputManagement::UserInputStatus;

// Guards g_seenMouse, which the polling thread fills through recordMouse while the test thread
// reads it.
std::mutex g_seenMutex;
std::vector<UserInputStatus> g_seenMouse;

// Copies the transmitter's first status at each call, keeping every state the listener was given,
// in order.
void recordMouse(CUserInputStatusTransmitter& transmitter) {
  std::lock_guard lock(g_seenMutex);
  g_seenMouse.push_back(transmitter.fStatusList[0]);
}

// The mouse states the listener saw so far.
std::vector<int> seenStates() {
  std::lock_guard lock(g_seenMutex);
  std::vector<int> states;
  for (const UserInputStatus& status : g_seenMouse) states.push_back(status.state);
  return states;
}

// Waits (without judging how long it takes) until the listener saw a state.
bool waitForState(int state) {
  // Up to 2000 tries 5 ms apart bound the wait to about ten seconds on top of the time the checks
  // take.
  for (int attempt = 0; attempt < 2000; ++attempt) {
    const std::vector<int> states = seenStates();
    if (!states.empty() && states.back() == state) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class StartupInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 360×640 window, the size the mouse test gives the transmitter.
    ASSERT_EQ(SetGraphMode(360, 640, 32, 60), 0);
    ASSERT_EQ(ChangeWindowMode(1), 0);
    ASSERT_EQ(DxLib_Init(), 0);
  }
  void TearDown() override { ShutdownKit(); }

  ScopedWorkingFolder fFolder;
};

TEST_F(StartupInput, TouchSetUpShowsTheTouchOffMessageOnlyWithoutADevice) {
  std::vector<std::string> shown;
  setErrorMessageRecorder([&](const std::string& message) { shown.push_back(message); });

  KitTestSetTouchDevice(false);
  CSystemManager::initializeTouchInput();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "タッチ機能を有効にできません。\nタッチ機能OFFで開始します。");
  EXPECT_EQ(CJudgeInputEvent::getInstance().fSource, &CTouchStatus::getInstance());
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("CJudgeInputEvent::initialize: enter.\nCJudgeInputEvent::initialize: exit.\n"), std::string::npos);

  KitTestSetTouchDevice(true);
  CSystemManager::initializeTouchInput();
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(CTouchStatus::getInstance().fInitialized);
  // The recorder captures `shown` by reference; clearing it keeps later messages from reaching the
  // ended test's vector.
  setErrorMessageRecorder({});
}

TEST_F(StartupInput, MousePollingSendsDownMovesAndUpToTheTransmitter) {
  auto& transmitter = CUserInputStatusTransmitter::getInstance();
  transmitter.fWindowWidth = 360;
  transmitter.fWindowHeight = 640;
  transmitter.fListener = &recordMouse;
  MousePollingThreadParam param;
  {
    // The stop flag is cleared under the thread's own mutex before the thread starts, so it cannot
    // see a stop left set earlier.
    ScopedMutexLock lock(param.stopMutex);
    g_mousePollingStop = false;
  }
  std::thread polling(&CSystemManager::mousePollingThread, &param);

  // A held button at (90, 160): the listener sees a down (1), then moves (2) while it stays held.
  KitTestSetMouse(90, 160, 1);
  ASSERT_TRUE(waitForState(2)) << "a held button gives a down, then moves";
  // Releasing at (45, 80) gives the up (3) that ends the gesture.
  KitTestSetMouse(45, 80, 0);
  ASSERT_TRUE(waitForState(3));
  {
    ScopedMutexLock lock(param.stopMutex);
    g_mousePollingStop = true;
  }
  // After the join no thread writes g_seenMouse, so it is read below without the lock.
  polling.join();
  // Unhooked so that later use of the transmitter does not append to this test's record.
  transmitter.fListener = nullptr;

  const std::vector<int> states = seenStates();
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states.front(), 1);
  // A single down and a single up, however many polls saw the button held.
  EXPECT_EQ(std::count(states.begin(), states.end(), 1), 1);
  EXPECT_EQ(std::count(states.begin(), states.end(), 3), 1);
  const UserInputStatus& down = g_seenMouse.front();
  EXPECT_TRUE(down.fromMouse);
  // The seen coordinates are twice the kit's: (90, 160) reads (180, 320), and the release's 45
  // reads 90.
  EXPECT_EQ(down.x, 180);
  EXPECT_EQ(down.y, 320);
  EXPECT_EQ(g_seenMouse.back().x, 90);
}

}  // namespace
