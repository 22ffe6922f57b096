#include <gtest/gtest.h>

#include <vector>

#include "KitFixture.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitTestSeams.h"
#include "platform/kit/KitWin32.h"
#include "platform/kit/KitWindow.h"

namespace {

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
