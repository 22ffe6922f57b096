/*
 * Drives the kit's drawing calls against a headless back buffer opened by KitFixture and reads
 * pixels back through the test seams. It checks where plain, rotated and scaled images land,
 * alpha-zero pixels, clamped blend levels, render targets, presenting, capture and blur, tiles and
 * sub-images that share pixels, draws from several threads, the draw observer's command lines, and
 * calls made after shutdown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "KitFixture.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitText.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"

namespace {

// Colours are 0xAARRGGBB.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kBlack = 0xFF000000;
// Rotation angles are in radians.
constexpr double kQuarterTurn = M_PI / 2;

// A 4 x 4 green image whose top-left pixel is red: shows where the image's corner went.
std::vector<std::uint32_t> markedCorner() {
  std::vector<std::uint32_t> pixels(16, kGreen);
  pixels[0] = kRed;
  return pixels;
}

using KitDraw = KitFixture;

// Each case draws the marked 4 x 4 image once and names three pixels to check: the red corner, a
// green interior pixel, and a black pixel just outside.
struct PlacementCase {
  const char* name;
  int (*draw)(int image);
  int redX, redY;      // where the marked corner lands
  int greenX, greenY;  // a pixel inside the image, away from the mark
  int outsideX, outsideY;
};

// Example of the pivot case: the image's top-left (0,0) goes to (30,30), and a clockwise quarter
// turn sends pixel (0,0) to the area x 29 to 30, y 30 to 31, so red lands at (29,30) and the image
// extends leftwards.
const PlacementCase kPlacements[] = {
    {"plain draw puts the top-left at the point", [](int h) { return DrawImage(10, 10, h, 1); }, 10, 10, 13, 13, 9, 9},
    {"a quarter turn clockwise about the centre moves the top-left corner to the top-right",
     [](int h) { return DrawImageRotated(20, 20, 1.0, kQuarterTurn, h, 1, 0); }, 21, 18, 18, 21, 22, 18},
    {"a quarter turn anticlockwise moves it to the bottom-left",
     [](int h) { return DrawImageRotated(20, 20, 1.0, -kQuarterTurn, h, 1, 0); }, 18, 21, 21, 18, 17, 21},
    {"turning about a pivot places the pivot at the point",
     [](int h) { return DrawImageRotatedAboutPoint(30, 30, 0, 0, 1.0, kQuarterTurn, h, 1, 0); }, 29, 30, 26, 33,
     30, 30},
    {"scaling about the pivot doubles each pixel",
     [](int h) { return DrawImageRotatedXYScale(40, 10, 0, 0, 2.0, 2.0, 0.0, h, 1, 0); }, 41, 11, 47, 17, 48, 10},
    {"a negative y scale mirrors about the pivot row",
     [](int h) { return DrawImageRotatedXYScale(40, 30, 0, 0, 1.0, -1.0, 0.0, h, 1, 0); }, 40, 29, 43, 26, 40, 30},
};

// Headless there is no desktop to fit: the back buffer has the settings' size (the Xvfb end-to-end run shows a
// setting larger than its desktop made smaller).
TEST_F(KitDraw, TheDrawScreenSizeIsTheBackBuffersSize) {
  int width = 0;
  int height = 0;
  EXPECT_EQ(GetDrawScreenSize(&width, &height), 0);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  ShutdownKit();
  // After ShutdownKit there is no back buffer, and the size query fails with -1.
  EXPECT_EQ(GetDrawScreenSize(&width, &height), -1);
  ASSERT_EQ(DxLib_Init(), 0);  // for the fixture's tear-down
}

TEST_F(KitDraw, PlacesAndTurnsImagesToThePixel) {
  int image = loadPixels(4, 4, markedCorner());
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.name);
    // Clearing between cases keeps one case's pixels from showing up in the next.
    ClearDrawTarget();
    ASSERT_EQ(c.draw(image), 0);
    EXPECT_EQ(pixelAt(c.redX, c.redY), kRed);
    EXPECT_EQ(pixelAt(c.greenX, c.greenY), kGreen);
    EXPECT_EQ(pixelAt(c.outsideX, c.outsideY), kBlack);
  }
}

TEST_F(KitDraw, TransparencyFlagZeroDrawsAlphaZeroPixelsOpaque) {
  // Red with alpha zero: skipped when the transparency flag is 1, drawn as opaque red when it is
  // 0.
  int image = loadSolid(2, 2, 0x00FF0000);
  DrawImage(0, 0, image, 1);
  EXPECT_EQ(pixelAt(0, 0), kBlack);
  DrawImage(0, 0, image, 0);
  EXPECT_EQ(pixelAt(0, 0), kRed);
}

TEST_F(KitDraw, BlendParameterScalesCoverageAndIsClamped) {
  int white = loadSolid(2, 2, 0xFFFFFFFF);
  // The blend level is clamped to 0 to 255, so 270 acts as 255 and -5 as 0; white over black then
  // gives a red channel equal to the level, with a tolerance of 1 for rounding.
  struct {
    int param;
    int expected;
  } cases[] = {{128, 128}, {270, 255}, {-5, 0}, {0, 0}, {255, 255}};
  for (auto c : cases) {
    SCOPED_TRACE(c.param);
    ClearDrawTarget();
    SetDrawBlend(kBlendAlpha, c.param);
    DrawImage(0, 0, white, 1);
    // Restores opaque drawing so that the next case's clear and draw start from a known state.
    SetDrawBlend(kBlendNone, 255);
    int red = static_cast<int>((pixelAt(0, 0) >> 16) & 0xFF);
    EXPECT_NEAR(red, c.expected, 1);
  }
}

TEST_F(KitDraw, RenderTargetsWithAlphaStartTransparentAndKeepSourcePixels) {
  // The alpha option applies to targets created after it is set, so it is switched back to 0
  // before the opaque target is made.
  SetImageCreateOptionA(1);
  int withAlpha = MakeRenderTargetImage(4, 4, 0);
  SetImageCreateOptionA(0);
  int opaque = MakeRenderTargetImage(4, 4, 0);
  ASSERT_NE(withAlpha, -1);
  ASSERT_NE(opaque, -1);
  // A target with alpha starts as transparent black (0); an opaque one starts as opaque black.
  EXPECT_EQ(KitTestReadPixel(withAlpha, 1, 1), 0u);
  EXPECT_EQ(KitTestReadPixel(opaque, 1, 1), kBlack);

  const std::uint32_t translucent = 0x64C8320A;  // alpha 100
  int source = loadSolid(4, 4, translucent);
  SetDrawScreen(withAlpha);
  DrawImage(0, 0, source, 1);
  // Drawing into an alpha target stores the translucent source pixel exactly, alpha 100 included,
  // rather than blending it over the target.
  EXPECT_EQ(KitTestReadPixel(withAlpha, 2, 2), translucent);
  ClearDrawTarget();
  // ClearDrawTarget clears the current draw screen, which here is the offscreen target and not the
  // back buffer.
  EXPECT_EQ(KitTestReadPixel(withAlpha, 2, 2), 0u);
  // Later draws go to the back buffer again.
  SetDrawScreen(kBackScreen);
}

TEST_F(KitDraw, BackBufferSurvivesPresentAndPresentLeavesAnOffscreenTargetAlone) {
  int red = loadSolid(4, 4, kRed);
  int blue = loadSolid(4, 4, kBlue);
  DrawImage(0, 0, red, 1);
  ASSERT_EQ(PresentScreen(), 0);
  // Presenting does not clear the back buffer.
  EXPECT_EQ(pixelAt(1, 1), kRed);

  int target = MakeRenderTargetImage(8, 8, 0);
  SetDrawScreen(target);
  DrawImage(0, 0, blue, 1);
  ASSERT_EQ(PresentScreen(), 0);
  EXPECT_EQ(KitTestReadPixel(target, 1, 1), kBlue);
  EXPECT_EQ(KitTestReadPixel(target, 6, 6), kBlack);
  // Presenting while an offscreen target is current leaves both that target and the back buffer's
  // earlier red unchanged.
  EXPECT_EQ(pixelAt(1, 1), kRed);
  SetDrawScreen(kBackScreen);
}

TEST_F(KitDraw, CaptureCopiesTheLastFrameAndBlurSpreadsIt) {
  int red = loadSolid(4, 4, kRed);
  DrawImage(10, 10, red, 1);
  PresentScreen();
  int capture = MakeRenderTargetImage(kWidth, kHeight, 0);
  // The copy covers the whole 64 x 48 screen, so the red square drawn at (10,10) shows at (11,11).
  ASSERT_EQ(CopyDrawTargetToImage(0, 0, kWidth, kHeight, capture), 0);
  EXPECT_EQ(KitTestReadPixel(capture, 11, 11), kRed);
  ASSERT_EQ(FilterImage(capture, kFilterGauss, 16, 200), 0);
  // (9,11) lies just outside the square, so any red there has come from the blur.
  std::uint32_t beside = KitTestReadPixel(capture, 9, 11);
  EXPECT_GT((beside >> 16) & 0xFF, 0u);
  EXPECT_LT((KitTestReadPixel(capture, 11, 11) >> 16) & 0xFF, 255u);
}

TEST_F(KitDraw, TilesAndSubImagesShareTheirParentsPixels) {
  std::vector<std::uint32_t> sheet(8 * 4);
  for (int y = 0; y < 4; ++y) {
    // Left half red, right half blue, so the second tile is blue.
    for (int x = 0; x < 8; ++x) sheet[y * 8 + x] = x < 4 ? kRed : kBlue;
  }
  std::filesystem::path path = tempFile("sheet.png");
  writePng(path, 8, 4, sheet);
  int tiles[2] = {-1, -1};
  ASSERT_EQ(LoadImageTiles(path.c_str(), 2, 2, 1, 4, 4, tiles), 0);
  int w = 0, h = 0;
  ASSERT_EQ(GetImageSize(tiles[1], &w, &h), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
  DrawImage(0, 0, tiles[1], 1);
  EXPECT_EQ(pixelAt(0, 0), kBlue);

  int more[3];
  // An 8 x 4 sheet holds only two 4 x 4 tiles.
  EXPECT_EQ(LoadImageTiles(path.c_str(), 3, 3, 1, 4, 4, more), -1) << "the sheet is too small for 3 tiles";
  int whole = LoadImageFile(path.c_str());
  // A rectangle from x 3 with width 2 ends at x 5, past a 4-wide tile; on the 8-wide sheet it
  // covers red column 3 and blue column 4.
  EXPECT_EQ(DeriveSubImage(3, 0, 2, 4, tiles[0]), -1) << "a rectangle past the parent's edge";
  int sub = DeriveSubImage(3, 0, 2, 4, whole);
  ASSERT_NE(sub, -1);
  // The sub-image still draws after its parents are deleted, which shows it shares their pixels
  // rather than depending on their handles.
  EXPECT_EQ(DeleteKitHandle(whole), 0);
  EXPECT_EQ(DeleteKitHandle(tiles[0]), 0);
  DrawImage(20, 0, sub, 1);
  EXPECT_EQ(pixelAt(20, 0), kRed);
  EXPECT_EQ(pixelAt(21, 0), kBlue);
  EXPECT_EQ(DeleteKitHandle(tiles[0]), -1) << "a freed handle stays invalid";
  EXPECT_EQ(DrawImage(0, 0, tiles[0], 1), -1);
  // -1 is treated as no image, while a handle that was freed is an error.
  EXPECT_EQ(DrawImage(0, 0, -1, 1), 0) << "handle -1 draws nothing and is no error";
}

TEST_F(KitDraw, DrawsFromTwoThreadsLandInArrivalOrderWithoutDeadlock) {
  int red = loadSolid(4, 4, kRed);
  int blue = loadSolid(4, 4, kBlue);
  std::atomic<bool> firstDone{false};
  // Three hundred red draws, then three hundred blue ones once the first thread is done, so blue
  // must be on top at the end.
  std::thread first([&] {
    for (int i = 0; i < 300; ++i) DrawImage(0, 0, red, 1);
    firstDone = true;
  });
  // This thread starts only after every red draw has returned, which fixes the order of arrival.
  std::thread second([&] {
    while (!firstDone) std::this_thread::yield();
    for (int i = 0; i < 300; ++i) DrawImage(0, 0, blue, 1);
  });
  // Presenting, creating a font and measuring text at the same time as the draws must not deadlock
  // with them.
  std::thread presenter([&] {
    for (int i = 0; i < 5; ++i) {
      PresentScreen();
      GetStringWidth("A", 1, CreateFontToHandle(nullptr, 12, 1, 0, 0, 0, 0));
    }
  });
  first.join();
  second.join();
  presenter.join();
  EXPECT_EQ(pixelAt(0, 0), kBlue);
}

TEST_F(KitDraw, ObserverSeesCommandsInOrder) {
  std::vector<std::string> lines;
  // Every draw command is reported as one text line, in the order the calls are made.
  KitTestSetDrawObserver([&](const std::string& line) { lines.push_back(line); });
  int red = loadSolid(2, 2, kRed);
  ClearDrawTarget();
  DrawImage(3, 4, red, 1);
  PresentScreen();
  // The observer is removed before the checks, so no later call writes into lines.
  KitTestSetDrawObserver(nullptr);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ClearDrawTarget");
  // A draw line holds the position, the handle and the transparency flag, separated by spaces.
  EXPECT_EQ(lines[1], "DrawImage 3 4 " + std::to_string(red) + " 1");
  EXPECT_EQ(lines[2], "PresentScreen");
}

TEST_F(KitDraw, CallsFailHarmlesslyAfterShutdown) {
  int red = loadSolid(2, 2, kRed);
  ShutdownKit();
  // After shutdown, drawing, presenting, loading and creating targets all return -1 rather than
  // crashing.
  EXPECT_EQ(DrawImage(0, 0, red, 1), -1);
  EXPECT_EQ(PresentScreen(), -1);
  EXPECT_EQ(LoadImageFile("missing.png"), -1);
  EXPECT_EQ(MakeRenderTargetImage(4, 4, 0), -1);
  EXPECT_GT(GetNowMilliseconds(), 1000000) << "the clock keeps working";
}

}  // namespace
