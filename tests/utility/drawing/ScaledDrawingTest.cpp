/*
 * Tests how logical coordinates map to window pixels and how images are loaded and drawn at the
 * window's scale. The fixture opens a headless kit of a chosen window size with its back buffer
 * cleared to black, and it restores the process-wide size globals on tear-down. The mapping test
 * sets those globals directly. The other tests write solid or tiled PNGs into a scratch folder and
 * load them through the scaling loaders. They then check drawn pixels, reported sizes, tile order,
 * and what happens with missing files.
 */
#include "utility/ScaledDrawing.h"

#include <gtest/gtest.h>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitTestSeams.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/KitFixture.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlack = 0xFF000000;

// A headless kit whose back buffer is the window of the given size, with the layer's geometry set as start-up does.
class ScaledDrawingTest : public ::testing::Test {
 protected:
  void openWindow(int width, int height) {
    g_windowWidth = width;
    g_windowHeight = height;
    // The window counts as logical size only when both dimensions match exactly.
    g_isLogicalSize = width == kLogicalWidth && height == kLogicalHeight;
    ASSERT_EQ(SetGraphMode(width, height, 32, 60), 0);
    ASSERT_EQ(DxLib_Init(), 0);
    SetDrawScreen(kBackScreen);
    // Clears the back buffer so that every pixel an image does not cover reads as kBlack in the
    // assertions.
    ClearDrawTarget();
  }
  // The size globals are shared by the whole test program, so each test resets them here to keep
  // later tests, such as the mapping test, from inheriting a scaled window.
  void TearDown() override {
    ShutdownKit();
    g_windowWidth = kLogicalWidth;
    g_windowHeight = kLogicalHeight;
    g_isLogicalSize = true;
  }
  // Returns the file name so that the call can be passed straight to a loader.
  static std::string solidImage(const char* name, int width, int height, std::uint32_t argb) {
    writePng(name, width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb));
    return name;
  }
  static std::uint32_t pixel(int x, int y) { return KitTestReadPixel(kBackScreen, x, y); }

  // Each test runs in its own working folder, so the PNGs it writes and DEBUGLOG.txt do not leak
  // between tests.
  ScopedWorkingFolder fFolder;
};

TEST(ScaledDrawingMappingTest, LogicalUnitsMapByIntegerRules) {
  g_windowWidth = 1080;
  g_windowHeight = 1920;
  g_isLogicalSize = false;
  // The results fit scaling by window over logical size with truncation toward zero, taking the
  // 720×1280 logical size that the next test treats as unscaled. For example, 21 × 1080 / 720 =
  // 31.5 becomes 31, −3 × 1920 / 1280 = −4.5 becomes −4, and 31 × 720 / 1080 ≈ 20.7 becomes 20.
  EXPECT_EQ(toWindowX(21), 31);
  EXPECT_EQ(toWindowX(16), 24);
  EXPECT_EQ(toWindowY(-3), -4);
  EXPECT_EQ(toLogicalX(31), 20);
  g_windowWidth = 8192;
  // 1000000 × 8192 is about 8.2e9, which is beyond a 32-bit int, so this result shows the product
  // is taken in a wider type before dividing by 720.
  EXPECT_EQ(toWindowX(1000000), 11377777);  // the product does not overflow
  g_windowWidth = kLogicalWidth;
  g_windowHeight = kLogicalHeight;
  g_isLogicalSize = true;
  EXPECT_EQ(toWindowX(21), 21);
}

TEST_F(ScaledDrawingTest, AtLogicalSizeImagesDrawAsLoaded) {
  openWindow(720, 1280);
  const int image = loadScaledImage(solidImage("red.png", 40, 50, kRed).c_str());
  ASSERT_NE(image, -1);
  // A 40×50 image at (100, 200) covers x 100 to 139 and y 200 to 249, so the pixels just past each
  // edge must stay black.
  drawScaledImage(100, 200, image, 1);
  EXPECT_EQ(pixel(100, 200), kRed);
  EXPECT_EQ(pixel(139, 249), kRed);
  EXPECT_EQ(pixel(140, 249), kBlack);
  EXPECT_EQ(pixel(139, 250), kBlack);
  EXPECT_EQ(pixel(99, 200), kBlack);
}

TEST_F(ScaledDrawingTest, AtHalfSizeImagesAreScaledOnceAndPositionsMapped) {
  openWindow(360, 640);
  const int image = loadScaledImage(solidImage("red.png", 40, 50, kRed).c_str());
  ASSERT_NE(image, -1);
  int width = 0;
  int height = 0;
  // At half size the stored image is 20×25 window pixels, while getLogicalImageSize still reports
  // the 40×50 that callers work in.
  ASSERT_EQ(GetImageSize(image, &width, &height), 0);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 25);
  ASSERT_EQ(getLogicalImageSize(image, &width, &height), 0);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 50);

  drawScaledImage(100, 200, image, 1);
  // Logical (100, 200) maps to window (50, 100), and the 20×25 image ends at (69, 124).
  EXPECT_EQ(pixel(50, 100), kRed);
  EXPECT_EQ(pixel(69, 124), kRed);
  EXPECT_EQ(pixel(70, 124), kBlack);
  EXPECT_EQ(pixel(69, 125), kBlack);
  EXPECT_EQ(pixel(49, 100), kBlack);
}

TEST_F(ScaledDrawingTest, TileSheetsKeepTheirOrderAtEveryScale) {
  openWindow(360, 640);
  const std::uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  std::vector<std::uint32_t> sheet(40 * 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Quadrant index (y / 20) * 2 + x / 20 is row-major: red top-left, green top-right, blue
      // bottom-left, white bottom-right.
      sheet[y * 40 + x] = colours[(y / 20) * 2 + x / 20];
    }
  }
  writePng("sheet.png", 40, 40, sheet);
  int tiles[4] = {-1, -1, -1, -1};
  // Divides into 4 tiles, 2 across and 2 down, each 20×20 logical pixels, so each tile is 10×10 at
  // this half-size window.
  ASSERT_EQ(loadScaledDivImage("sheet.png", 4, 2, 2, 20, 20, tiles), 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    int width = 0;
    int height = 0;
    ASSERT_EQ(GetImageSize(tiles[i], &width, &height), 0);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 10);
    // The centre of tile i must show colour i, which shows that the row-major order survives the
    // scaling.
    EXPECT_EQ(KitTestReadPixel(tiles[i], 5, 5), colours[i]);
  }
}

TEST_F(ScaledDrawingTest, MissingImageIsLoggedAndLeavesTheTilesAlone) {
  openWindow(360, 640);
  restartDebugLog();
  EXPECT_EQ(loadScaledImage("vostel/none.png"), -1);
  // Sentinel values 7 and 8 reveal whether a failed divided load writes anything to the output
  // array.
  int tiles[2] = {7, 8};
  EXPECT_EQ(loadScaledDivImage("vostel/none2.png", 2, 2, 1, 10, 10, tiles), -1);
  EXPECT_EQ(tiles[0], 7);
  EXPECT_EQ(tiles[1], 8);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("cannot read img file = vostel/none.png\n"), std::string::npos);
  EXPECT_NE(log.find("cannot read img file = vostel/none2.png\n"), std::string::npos);
}

TEST_F(ScaledDrawingTest, AListOfImagesLoadsUntilTheFirstMissingOne) {
  openWindow(720, 1280);
  const std::string red = solidImage("red.png", 4, 4, kRed);
  int first = 7;
  int missing = 7;
  int after = 7;
  // Loading stops at the first missing file. The entry before it is loaded, the missing one is set
  // to −1, the one after keeps its 7, and the call returns false.
  EXPECT_FALSE(loadScaledImages({{red.c_str(), &first}, {"none.png", &missing}, {red.c_str(), &after}}));
  EXPECT_NE(first, -1);
  EXPECT_EQ(missing, -1);
  EXPECT_EQ(after, 7);
  EXPECT_TRUE(loadScaledImages({{red.c_str(), &after}}));
  EXPECT_NE(after, 7);
}

}  // namespace
