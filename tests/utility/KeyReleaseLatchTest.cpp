/*
 * Checks that a key latch made while its key is already down reports no press until the key has
 * been let go and pressed again, and that rearm makes it wait for a fresh release in the same way.
 * Each test sets the key through the kit's test seam and syncs before it polls.
 */
#include "utility/KeyReleaseLatch.h"

#include <gtest/gtest.h>

#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"

namespace {

constexpr int kEscape = 1;

class KeyReleaseLatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetGraphMode has to come before DxLib_Init, and both return 0 when they succeed.
    ASSERT_EQ(SetGraphMode(64, 48, 32, 60), 0);
    ASSERT_EQ(DxLib_Init(), 0);
  }
  void TearDown() override {
    // The key is let go before shutdown, so the next test starts with it up.
    KitTestSetKey(kEscape, false);
    ShutdownKit();
  }
  static void setEscape(bool down) {
    KitTestSetKey(kEscape, down);
    // The sync makes the state just set the one that the next poll reads.
    KitTestSync();
  }
};

TEST_F(KeyReleaseLatchTest, AKeyHeldFromTheScreenBeforeCountsOnlyAfterItsRelease) {
  setEscape(true);
  KeyReleaseLatch escape(kEscape);
  EXPECT_FALSE(escape.isPressed()) << "held since before the screen";
  EXPECT_FALSE(escape.isPressed());
  setEscape(false);
  EXPECT_FALSE(escape.isPressed());
  setEscape(true);
  EXPECT_TRUE(escape.isPressed());
  EXPECT_TRUE(escape.isPressed()) << "stays pressed while held";
}

TEST_F(KeyReleaseLatchTest, RearmingWaitsForTheNextRelease) {
  setEscape(false);
  KeyReleaseLatch escape(kEscape);
  EXPECT_FALSE(escape.isPressed()) << "the first poll sees the key up";
  setEscape(true);
  ASSERT_TRUE(escape.isPressed());
  escape.rearm();
  EXPECT_FALSE(escape.isPressed());
  setEscape(false);
  EXPECT_FALSE(escape.isPressed());
  setEscape(true);
  EXPECT_TRUE(escape.isPressed());
}

}  // namespace
