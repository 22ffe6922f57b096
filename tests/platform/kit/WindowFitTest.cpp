/*
 * Table test of kit::fitFramedWindow, which takes the usable desktop area, the frame's border
 * widths and a requested client rectangle, and returns the client rectangle to use. Each case
 * checks the exact result. When the result is no wider than a desktop of nonzero width and the
 * title bar is shorter than the desktop, the test also checks that the frame's outer edges lie
 * inside the usable area.
 */
#include "platform/kit/WindowFit.h"

#include <gtest/gtest.h>

namespace {

using kit::FrameBorders;
using kit::WindowRect;

constexpr FrameBorders kNoFrame{};
// With these borders a 1920 x 1080 desktop leaves 1918 x 1055 pixels for the client area. For
// example, 720 x 1280 scaled by 1055 / 1280 is 593.4 wide, which comes out as 593, and the window
// is placed at (1, 20), just inside the frame.
constexpr FrameBorders kTitleBarFrame{20, 1, 5, 1};  // top, left, bottom, right

struct FitCase {
  const char* name;
  WindowRect desktop;  // the usable area
  FrameBorders borders;
  WindowRect requested;
  WindowRect expected;
};

TEST(WindowFitTest, TheWholeFramedWindowLandsInsideTheUsableDesktopKeepingItsShape) {
  const FitCase cases[] = {
      {"a tall window, frame not yet known, on a 1080p desktop", {0, 0, 1920, 1080}, kNoFrame, {0, 0, 720, 1280},
       {0, 0, 607, 1080}},
      {"the same window once the title bar is known", {0, 0, 1920, 1080}, kTitleBarFrame, {1, 20, 607, 1080},
       {1, 20, 592, 1055}},
      {"the frame known from the start", {0, 0, 1920, 1080}, kTitleBarFrame, {0, 0, 720, 1280}, {1, 20, 593, 1055}},
      {"a full-HD portrait setting on a 1280 x 1440 desktop", {0, 0, 1280, 1440}, kTitleBarFrame, {0, 0, 1080, 1920},
       {1, 20, 795, 1415}},
      {"a window that fits keeps its pixels and only moves its frame on screen", {0, 0, 2560, 1440}, kTitleBarFrame,
       {0, 0, 720, 1280}, {1, 20, 720, 1280}},
      {"a panel at the top and one at the left", {48, 30, 1872, 1050}, kTitleBarFrame, {0, 0, 720, 1280},
       {49, 50, 576, 1025}},
      {"a window hanging over the right and bottom edges moves back", {0, 0, 1920, 1080}, kTitleBarFrame,
       {1800, 900, 600, 800}, {1319, 275, 600, 800}},
      {"a wide window whose height limits it: the room's height exactly", {0, 0, 1920, 1080}, kTitleBarFrame,
       {0, 0, 2560, 1440}, {1, 20, 1875, 1055}},
      {"a wide window whose width limits it", {0, 0, 1280, 1024}, kTitleBarFrame, {0, 0, 1920, 1080},
       {1, 20, 1278, 718}},
      {"a frame larger than the desktop leaves the window as asked", {0, 0, 640, 480}, {500, 1, 5, 1},
       {0, 0, 720, 1280}, {0, 0, 720, 1280}},
      {"no desktop size", {0, 0, 0, 0}, kNoFrame, {0, 0, 720, 1280}, {0, 0, 720, 1280}},
      {"a sliver of a window still keeps a pixel", {0, 0, 1920, 1080}, kNoFrame, {0, 0, 100000, 1},
       {0, 0, 1920, 1}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRect fitted = kit::fitFramedWindow(c.desktop, c.borders, c.requested);
    EXPECT_EQ(fitted.x, c.expected.x);
    EXPECT_EQ(fitted.y, c.expected.y);
    EXPECT_EQ(fitted.width, c.expected.width);
    EXPECT_EQ(fitted.height, c.expected.height);
    // The edge check is skipped where the frame cannot fit, as with the 500-pixel title bar on a
    // 480-high desktop or the zero-sized desktop, whose expected results are the request
    // unchanged.
    if (fitted.width <= c.desktop.width && c.desktop.width > 0 && c.borders.top < c.desktop.height) {
      // The frame's outer edges are inside the usable area.
      EXPECT_GE(fitted.x - c.borders.left, c.desktop.x);
      EXPECT_GE(fitted.y - c.borders.top, c.desktop.y);
      EXPECT_LE(fitted.x + fitted.width + c.borders.right, c.desktop.x + c.desktop.width);
      EXPECT_LE(fitted.y + fitted.height + c.borders.bottom, c.desktop.y + c.desktop.height);
    }
  }
}

}  // namespace
