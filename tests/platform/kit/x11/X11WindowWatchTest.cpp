// The kit with SDL's X11 driver on a private X server: a window another program destroys behind SDL's back (as
// xdotool windowclose, a crashed window manager or a desktop tool does) closes the kit as a close does, and the kit's
// calls stay harmless until it shuts down. The process is not ended by the X errors the gone window causes.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"

#include "support/VirtualDisplay.h"

namespace {

constexpr const char* kTitle = "kit x11 test";
// About a minute of frames at 60 Hz: a hang guard only.
constexpr int kFramesAtMost = 3600;

TEST(X11WindowWatch, AWindowDestroyedByAnotherProgramClosesTheKitWhoseCallsStayHarmless) {
  VirtualDisplay display(640, 480);
  ASSERT_TRUE(display.ready());
  ASSERT_EQ(setenv("DISPLAY", display.name().c_str(), 1), 0);
  ASSERT_EQ(setenv("SDL_VIDEODRIVER", "x11", 1), 0);
  ASSERT_EQ(SetMainWindowText(kTitle), 0);
  ASSERT_EQ(SetGraphMode(320, 240, 32, 60), 0);
  ASSERT_EQ(ChangeWindowMode(1), 0);
  ASSERT_EQ(DxLib_Init(), 0);
  ASSERT_EQ(SetDrawScreen(kBackScreen), 0);
  ASSERT_EQ(PresentScreen(), 0);

  ASSERT_TRUE(display.destroyWindow({"--name", kTitle}));
  // Frames go on, as a game's do until it looks at the window's state.
  int frames = 0;
  while (PumpWindowMessages() == 0 && frames++ < kFramesAtMost) {
    ASSERT_EQ(ClearDrawTarget(), 0);
    ASSERT_EQ(PresentScreen(), 0);
  }
  EXPECT_EQ(IsWindowClosed(), 1);
  EXPECT_EQ(ClearDrawTarget(), 0);
  EXPECT_EQ(PresentScreen(), 0);
  EXPECT_EQ(SetMainWindowText("closed"), 0);
  EXPECT_EQ(ShutdownKit(), 0);
}

}  // namespace
