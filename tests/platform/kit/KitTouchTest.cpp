#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "KitFixture.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWin32.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/testseams/KitTestSeams.h"

namespace {

// Real milliseconds a test waits for another thread before it gives up: a bound against hanging, never a window the
// other thread must meet.
constexpr int kPatienceMs = 30'000;

std::vector<std::vector<TOUCHINPUT>> g_delivered;

LRESULT recordTouch(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TOUCH) return 0;
  auto batch = reinterpret_cast<HTOUCHINPUT>(lParam);
  std::vector<TOUCHINPUT> inputs(LOWORD(wParam));
  EXPECT_EQ(GetTouchInputInfo(batch, static_cast<UINT>(inputs.size()), inputs.data(), sizeof(TOUCHINPUT)), TRUE);
  EXPECT_EQ(CloseTouchInputHandle(batch), TRUE);
  g_delivered.push_back(inputs);
  return 0;
}

std::vector<int> g_deliveryTimes;
std::atomic<int> g_deliveryCount{0};

LRESULT recordTouchAndTime(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_deliveryTimes.push_back(GetNowMilliseconds());
  ++g_deliveryCount;
  return recordTouch(window, message, wParam, lParam);
}

using KitTouch = KitFixture;

TEST_F(KitTouch, BatchesReachTheHookOnTheMainThreadInsideThePump) {
  g_delivered.clear();
  ASSERT_EQ(SetWindowMessageHook(recordTouch), 0);
  EXPECT_EQ(RegisterTouchWindow(GetMainWindowHandle(), TWF_WANTPALM), TRUE);
  KitTestTouch(1, KitTestTouchKind::Down, 10, 20);
  KitTestEndTouchPump();
  EXPECT_TRUE(g_delivered.empty()) << "nothing is delivered outside the pump";
  PumpWindowMessages();
  ASSERT_EQ(g_delivered.size(), 1u);
  ASSERT_EQ(g_delivered[0].size(), 1u);
  EXPECT_EQ(g_delivered[0][0].dwFlags, TOUCHEVENTF_DOWN);
  EXPECT_EQ(g_delivered[0][0].x, 1000);
  EXPECT_EQ(g_delivered[0][0].y, 2000);

  KitTestTouch(1, KitTestTouchKind::Up, 10, 20);
  KitTestEndTouchPump();
  WaitMilliseconds(5);
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[1][0].dwFlags, TOUCHEVENTF_UP);
  SetWindowMessageHook(nullptr);
}

// The pump hands over what is queued: it does not wait for the platform thread, even while that thread is busy.
TEST_F(KitTouch, AQueuedBatchReachesTheHookWhileThePlatformThreadIsBusy) {
  g_delivered.clear();
  ASSERT_EQ(SetWindowMessageHook(recordTouch), 0);
  KitTestTouch(2, KitTestTouchKind::Down, 30, 40);
  KitTestEndTouchPump();
  // The platform thread stays busy until the pump has returned (or, should the pump wait for it, until half a minute
  // of real time has passed: far more than a loaded machine needs to reach the pump).
  std::atomic<bool> busy{true};
  kit::PlatformLoop::instance().post([&busy] {
    while (busy.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  std::thread watchdog([&busy] {
    for (int waited = 0; busy.load() && waited < kPatienceMs; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    busy = false;
  });
  PumpWindowMessages();
  const bool deliveredWhileBusy = busy.load() && g_delivered.size() == 1;
  busy = false;
  watchdog.join();
  KitTestSync();
  EXPECT_TRUE(deliveredWhileBusy);
  KitTestTouch(2, KitTestTouchKind::Up, 30, 40);
  KitTestEndTouchPump();
  PumpWindowMessages();
  SetWindowMessageHook(nullptr);
}

// A wait of the main thread delivers a batch when it arrives, not when the wait ends: the virtual clock stands
// still until the batch has been delivered (or, should the wait not wake, until half a minute of real time has passed).
TEST_F(KitTouch, TheMainThreadsWaitDeliversABatchAsSoonAsItIsMade) {
  g_delivered.clear();
  g_deliveryTimes.clear();
  ASSERT_EQ(SetWindowMessageHook(recordTouchAndTime), 0);
  KitTestUseVirtualClock(true);
  const int start = GetNowMilliseconds();
  std::thread platformSide([] {
    KitTestTouch(3, KitTestTouchKind::Down, 50, 60);
    KitTestEndTouchPump();
    for (int waited = 0; g_deliveryCount.load() == 0 && waited < kPatienceMs; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    KitTestAdvanceClock(1000);
  });
  WaitMilliseconds(1000);
  platformSide.join();
  EXPECT_EQ(g_deliveryTimes, std::vector<int>{start});
  KitTestUseVirtualClock(false);
  KitTestTouch(3, KitTestTouchKind::Up, 50, 60);
  KitTestEndTouchPump();
  PumpWindowMessages();
  SetWindowMessageHook(nullptr);
}

// The whole path of a real event: SDL's queue, the platform thread's event pump, the batcher, the main thread's wait.
TEST_F(KitTouch, AFingerEventInSdlsQueueReachesTheHookAsABatchInBackBufferPixels) {
  g_delivered.clear();
  ASSERT_EQ(SetWindowMessageHook(recordTouch), 0);
  KitTestPushFingerEvent(7, KitTestTouchKind::Down, 0.25, 0.5);
  for (int waited = 0; g_delivered.empty() && waited < 400; ++waited) WaitMilliseconds(5);
  ASSERT_EQ(g_delivered.size(), 1u);
  ASSERT_EQ(g_delivered[0].size(), 1u);
  EXPECT_EQ(g_delivered[0][0].dwFlags, TOUCHEVENTF_DOWN);
  EXPECT_EQ(g_delivered[0][0].x, kWidth / 4 * 100);
  EXPECT_EQ(g_delivered[0][0].y, kHeight / 2 * 100);
  KitTestPushFingerEvent(7, KitTestTouchKind::Up, 0.25, 0.5);
  for (int waited = 0; g_delivered.size() < 2 && waited < 400; ++waited) WaitMilliseconds(5);
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[1][0].dwFlags, TOUCHEVENTF_UP);
  SetWindowMessageHook(nullptr);
}

TEST_F(KitTouch, TouchMetricsFollowTheDevice) {
  KitTestSetTouchDevice(false);
  EXPECT_EQ(GetSystemMetrics(SM_DIGITIZER), 0);
  EXPECT_EQ(GetSystemMetrics(SM_MAXIMUMTOUCHES), 0);
  KitTestSetTouchDevice(true);
  EXPECT_EQ(GetSystemMetrics(SM_DIGITIZER) & (NID_READY | NID_MULTI_INPUT), NID_READY | NID_MULTI_INPUT);
  EXPECT_EQ(GetSystemMetrics(SM_MAXIMUMTOUCHES), 10);
  EXPECT_EQ(GetTouchInputInfo(nullptr, 1, nullptr, sizeof(TOUCHINPUT)), FALSE);
  EXPECT_EQ(CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(12345)), FALSE);
}

}  // namespace
