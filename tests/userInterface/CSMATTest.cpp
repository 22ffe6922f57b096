/*
 * Checks the touch mark singleton, which fades an 80 × 80 image in while pressed and out after
 * release, centred on the last input point. SetUp resets the singleton's fields, because
 * getInstance returns the same object in every test. SetUp also points g_touchMark at it; without
 * that, draw paints nothing. Opacity follows the virtual clock, which the tests advance by hand
 * between draws.
 */
#include "userInterface/CSMAT.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/LogicalSizeKit.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/ScaledDrawing.h"

namespace userInterface {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The touch mark on a logical-size kit under the virtual clock, with an 80 x 80 white image.
class CSMATTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openLogicalSizeKit());
    KitTestUseVirtualClock(true);
    writePng("mark.png", 80, 80, std::vector<std::uint32_t>(80 * 80, kWhite));
    fImage = loadScaledImage("mark.png");
    ASSERT_NE(fImage, -1);
    CSMAT& mark = CSMAT::getInstance();
    mark.fImage = fImage;
    mark.fPressed = false;
    // Press and release times of -1000 put both fades far in the past, so a fresh mark draws
    // nothing.
    mark.fPressTime = -1000;
    mark.fReleaseTime = -1000;
    g_touchMark = &mark;
  }
  void TearDown() override {
    g_touchMark = nullptr;
    KitTestSetDrawObserver(nullptr);
    KitTestUseVirtualClock(false);
    ShutdownKit();
  }

  std::vector<std::string> drawn() {
    std::vector<std::string> lines;
    KitTestSetDrawObserver([&](const std::string& line) { lines.push_back(line); });
    CSMAT::draw();
    KitTestSync();
    KitTestSetDrawObserver(nullptr);
    return lines;
  }
  std::vector<std::string> drawnAt(int x, int y, int opacity) {
    // The image's top-left sits 40 units up and left of the point, which centres the 80 × 80
    // image; blending goes back to 255 after each draw.
    return {"SetDrawBlend 1 " + std::to_string(opacity),
            "DrawImage " + std::to_string(x - 40) + " " + std::to_string(y - 40) + " " + std::to_string(fImage) + " 1",
            "SetDrawBlend 1 255"};
  }
  static const std::vector<std::string> kNothing;

  ScopedWorkingFolder fFolder;
  int fImage = -1;
};

// Even with nothing to show, draw restores the blend mode.
const std::vector<std::string> CSMATTest::kNothing = {"SetDrawBlend 1 255"};

TEST_F(CSMATTest, FadesInWhilePressedAndOutAfterRelease) {
  CSMAT& mark = CSMAT::getInstance();
  EXPECT_EQ(drawn(), kNothing);  // never touched

  mark.followInput(300, 500, 1);
  EXPECT_EQ(drawn(), drawnAt(300, 500, 0));
  KitTestAdvanceClock(100);
  // Fading in follows 255 × t / 200: 100 ms gives 127, 150 ms gives 191, and 200 ms gives the full
  // 255.
  EXPECT_EQ(drawn(), drawnAt(300, 500, 127));
  KitTestAdvanceClock(50);
  mark.followInput(320, 510, 2);  // moving keeps the fade going from the press
  EXPECT_EQ(drawn(), drawnAt(320, 510, 191));
  KitTestAdvanceClock(50);
  EXPECT_EQ(drawn(), drawnAt(320, 510, 255));
  KitTestAdvanceClock(5000);
  EXPECT_EQ(drawn(), drawnAt(320, 510, 255));

  mark.followInput(330, 520, 3);
  EXPECT_EQ(drawn(), drawnAt(330, 520, 255));
  KitTestAdvanceClock(100);
  // Fading out is 255 - 255 × t / 200: 100 ms gives 255 - 127 = 128, and 199 ms gives 2; at 200 ms
  // the mark is gone.
  EXPECT_EQ(drawn(), drawnAt(330, 520, 128));
  KitTestAdvanceClock(99);
  EXPECT_EQ(drawn(), drawnAt(330, 520, 2));
  KitTestAdvanceClock(1);
  EXPECT_EQ(drawn(), kNothing);
}

TEST_F(CSMATTest, HalfFadedMarkIsSeenAtHalfOpacityAroundThePoint) {
  CSMAT& mark = CSMAT::getInstance();
  mark.followInput(200, 300, 1);
  KitTestAdvanceClock(300);
  mark.followInput(200, 300, 3);
  KitTestAdvanceClock(100);
  ClearDrawTarget();
  CSMAT::draw();
  const std::uint32_t half = KitTestReadPixel(kBackScreen, 200, 300);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 128, 2);
  // (160, 260) is the image's top-left corner; x 159 lies left of it and 240 is one past its right
  // edge, so both stay black.
  EXPECT_EQ(KitTestReadPixel(kBackScreen, 160, 260), half);
  EXPECT_EQ(KitTestReadPixel(kBackScreen, 159, 300), 0xFF000000u);
  EXPECT_EQ(KitTestReadPixel(kBackScreen, 240, 300), 0xFF000000u);
}

TEST_F(CSMATTest, NothingIsDrawnWhileNoScreenSetTheMarkUp) {
  // With no screen holding the mark, draw emits no line at all, not even the blend reset.
  g_touchMark = nullptr;
  CSMAT::getInstance().followInput(200, 300, 1);
  EXPECT_TRUE(drawn().empty());
}

}  // namespace
}  // namespace userInterface
