// The kit opened headless at the logical size, 720 x 1280, so that window pixels are logical units and the scaled
// drawing layer maps nothing; the back buffer is the draw target. The session form keeps one kit for a whole
// program (screens whose buttons share one caption font made once), on the virtual clock that moves by itself to
// every deadline a waiter asks for.
#pragma once

#include <gtest/gtest.h>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "utility/ScaledDrawing.h"

inline void openLogicalSizeKit() {
  g_windowWidth = kLogicalWidth;
  g_windowHeight = kLogicalHeight;
  g_isLogicalSize = true;
  ASSERT_EQ(SetGraphMode(kLogicalWidth, kLogicalHeight, 32, 60), 0);
  ASSERT_EQ(DxLib_Init(), 0);
  SetDrawScreen(kBackScreen);
}

class LogicalSizeKitSession : public ::testing::Environment {
 public:
  void SetUp() override {
    openLogicalSizeKit();
    KitTestUseVirtualClock(true);
    KitTestSetClockAutoAdvance(true);
  }
  void TearDown() override {
    KitTestSetClockAutoAdvance(false);
    KitTestUseVirtualClock(false);
    ShutdownKit();
  }
};
