#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "KitFixture.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"

namespace {

using KitInput = KitFixture;

TEST_F(KitInput, KeysAreReadByDirectInputScanCode) {
  struct {
    int dik;
    const char* key;
  } keys[] = {{0x01, "Esc"}, {0x1C, "Enter"}, {0x1F, "S"}, {0xC8, "Up"}, {0xCB, "Left"}, {0xCD, "Right"}, {0xD0, "Down"}};
  for (auto k : keys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(IsKeyDown(k.dik), 0);
    KitTestSetKey(k.dik, true);
    EXPECT_EQ(IsKeyDown(k.dik), 1);
    KitTestSetKey(k.dik, false);
  }
  EXPECT_EQ(IsKeyDown(0x00), 0);
  EXPECT_EQ(IsKeyDown(9999), 0);
}

TEST_F(KitInput, TypedCharactersComeOutInOrderThenZero) {
  KitTestTypeText("nwk");
  EXPECT_EQ(GetNextTypedChar(), 'n');
  EXPECT_EQ(GetNextTypedChar(), 'w');
  EXPECT_EQ(GetNextTypedChar(), 'k');
  EXPECT_EQ(GetNextTypedChar(), 0);
}

// The wait looks at the keys once per step of a virtual clock, and the typist changes them only once it has seen the
// wait look again (a new wait on the clock), so the wait sees every state whatever the machine's load. A step that
// never comes fails the test and ends the wait (window closed, real clock back) instead of hanging.
TEST_F(KitInput, WaitAnyKeyNeedsAllKeysUpThenOneDown) {
  constexpr int kStepLimitMs = 20'000;
  KitTestUseVirtualClock(true);
  KitTestSetKey(0x01, true);
  std::atomic<bool> returned{false};
  std::atomic<bool> stuck{false};
  std::uint64_t waits = KitTestClockWaitsBegun();
  std::thread typist([&] {
    const auto step = [&](const char* what, int dik, bool down) {
      if (stuck || !KitTestAwaitClockWaitsBegun(++waits, kStepLimitMs)) {
        stuck = true;
        return;
      }
      EXPECT_FALSE(returned.load()) << what;
      waits = KitTestClockWaitsBegun();
      KitTestSetKey(dik, down);
      KitTestAdvanceClock(10);
    };
    step("a key held from before is no press", 0x01, false);
    step("all keys up is no press", 0x1C, true);
    if (stuck) {
      KitTestCloseWindow();
      KitTestUseVirtualClock(false);
    }
  });
  EXPECT_EQ(WaitAnyKey(), 0);
  returned = true;
  typist.join();
  EXPECT_FALSE(stuck.load()) << "the wait returned early or stopped looking at the keys";
  EXPECT_EQ(IsKeyDown(0x1C), 1);
  KitTestSetKey(0x1C, false);
  KitTestReopenWindow();
  KitTestUseVirtualClock(false);
}

TEST_F(KitInput, ClosingTheWindowIsStickyAndEndsKeyWaits) {
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(IsWindowClosed(), 0);
  KitTestCloseWindow();
  EXPECT_NE(PumpWindowMessages(), 0);
  EXPECT_NE(PumpWindowMessages(), 0);
  EXPECT_EQ(WaitAnyKey(), 0);
  int seenElsewhere = 0;
  std::thread([&] { seenElsewhere = IsWindowClosed(); }).join();
  EXPECT_EQ(seenElsewhere, 1) << "any thread may ask";
  EXPECT_EQ(IsWindowClosed(), 1);
}

TEST_F(KitInput, VirtualClockMovesOnlyWhenAdvanced) {
  KitTestUseVirtualClock(true);
  int start = GetNowMilliseconds();
  EXPECT_GT(start, 1'000'000);
  EXPECT_EQ(GetNowMicroseconds() / 1000, start);
  KitTestAdvanceClock(60);
  EXPECT_EQ(GetNowMilliseconds(), start + 60);

  std::atomic<int> wokeAt{0};
  std::thread waiter([&] {
    int from = GetNowMilliseconds();
    WaitMilliseconds(100);
    wokeAt = GetNowMilliseconds() - from;
  });
  while (wokeAt == 0) {
    KitTestAdvanceClock(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  waiter.join();
  EXPECT_GE(wokeAt.load(), 100);

  KitTestSetClockAutoAdvance(true);
  int before = GetNowMilliseconds();
  WaitMilliseconds(500);
  EXPECT_EQ(GetNowMilliseconds(), before + 500);
  KitTestSetClockAutoAdvance(false);
  KitTestUseVirtualClock(false);
}

TEST_F(KitInput, MousePositionAndLeftButton) {
  KitTestSetMouse(12, 34, 1);
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  EXPECT_EQ(GetMouseButtonBits() & 1, 1);
  KitTestSetMouse(0, 0, 0);
}

}  // namespace
