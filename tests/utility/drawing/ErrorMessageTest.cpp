/*
 * Tests how error messages are split into lines and shown. Splitting gives one more line than
 * there are line feeds. The dialog test sets up a scratch working folder, a fresh debug log and a
 * white 400×200 dialog image, then starts the kit at 720×1280 and draws a screen that is red on
 * top and blue below. It then shows a three-line message and checks three things: the recorder's
 * copy of the text, pixels of the back screen inside and around the dialog, and the log line.
 */
#include "utility/ErrorMessage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

TEST(ErrorMessageTest, LinesAreCutAtEveryLineFeed) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // An empty text still gives one empty line, and a trailing line feed gives a final empty line,
  // so "\n\n" yields three.
  const Case cases[] = {
      {"one", {"one"}}, {"a\nb", {"a", "b"}}, {"a\n", {"a", ""}}, {"", {""}}, {"\n\n", {"", "", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(splitMessageLines(c.text), c.lines) << c.text;
  }
}

// Scans the half-open rectangle [x1, x2) × [y1, y2) of the back screen with alpha masked off. The
// 24-bit colour is compared as one number, so white never counts as dark and black always does.
bool anyDarkPixel(int x1, int y1, int x2, int y2) {
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      if ((KitTestReadPixel(kBackScreen, x, y) & 0xFFFFFF) < 0x808080) {
        return true;
      }
    }
  }
  return false;
}

// The screen keeps its images for the whole run, so one kit session shows every message of this test.
TEST(ErrorMessageTest, DialogIsCentredOverTheBlurredScreenWithOneLineEvery20Pixels) {
  ScopedWorkingFolder folder;
  restartDebugLog();
  std::filesystem::create_directory("vostel");
  writePng("vostel/ErrorMes.png", 400, 200, std::vector<std::uint32_t>(400 * 200, kWhite));
  // The dialog is centred: (720 − 400) / 2 = 160 and (1280 − 200) / 2 = 540, which gives the
  // corners checked below.
  ASSERT_EQ(SetGraphMode(720, 1280, 32, 60), 0);
  ASSERT_EQ(DxLib_Init(), 0);
  VosSetFontSize(16);
  std::vector<std::string> shown;
  setErrorMessageRecorder([&](const std::string& message) { shown.push_back(message); });

  // A screen of two halves, so that the blur shows at their border.
  writePng("halves.png", 720, 1280, [] {
    std::vector<std::uint32_t> pixels(720 * 1280, 0xFF0000FF);
    // The first 720 × 640 pixels are the top half, so rows 0 to 639 are red and the rest stay
    // blue.
    std::fill(pixels.begin(), pixels.begin() + 720 * 640, 0xFFFF0000);
    return pixels;
  }());
  const int halves = LoadImageFile("halves.png");
  DrawImage(0, 0, halves, 0);
  showErrorMessage("first 100%\nsecond\nthird");

  EXPECT_EQ(shown, (std::vector<std::string>{"first 100%\nsecond\nthird"}));
  // Dialog from (160, 540) to (560, 740); lines at x 170, y 590, 610, 630.
  EXPECT_EQ(KitTestReadPixel(kBackScreen, 161, 541), kWhite);
  EXPECT_EQ(KitTestReadPixel(kBackScreen, 559, 739), kWhite);
  // Each band is 16 pixels high, matching the font size set above, and the bands start 20 pixels
  // apart.
  EXPECT_TRUE(anyDarkPixel(170, 590, 260, 606));
  EXPECT_TRUE(anyDarkPixel(170, 610, 260, 626));
  EXPECT_TRUE(anyDarkPixel(170, 630, 260, 646));
  // The fourth band must stay light because the message has only three lines.
  EXPECT_FALSE(anyDarkPixel(170, 650, 260, 666));
  // Row 640 is where the two halves meet, so after blurring this pixel is a mix and matches
  // neither pure colour.
  const std::uint32_t border = KitTestReadPixel(kBackScreen, 50, 640);
  EXPECT_NE(border, 0xFFFF0000u);
  EXPECT_NE(border, 0xFF0000FFu);
  // Far from the border the blur only averages red with red, so the pixel keeps its exact colour.
  EXPECT_EQ(KitTestReadPixel(kBackScreen, 50, 100), 0xFFFF0000u);
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("ErrMes:first 100%\nsecond\nthird\n"), std::string::npos);

  // Clears the recorder so that no later message is pushed into `shown`, which ends with this
  // test.
  setErrorMessageRecorder({});
  ShutdownKit();
}

}  // namespace
