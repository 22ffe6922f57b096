#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "KitFixture.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitState.h"
#include "platform/kit/KitText.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/ScreenLog.h"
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

std::string takeTypedBytes() {
  std::string bytes;
  for (int c = GetNextTypedChar(); c != 0; c = GetNextTypedChar()) bytes += static_cast<char>(c);
  return bytes;
}

// An input method's text reaches the queue in the system code page; what the code page cannot hold is left out, and
// told once in the kit's error log.
TEST_F(KitInput, TextInputIsQueuedInTheSystemCodePageLeavingOutWhatItCannotHold) {
  std::vector<std::string> log;
  KitTestRecordErrorLog([&](const std::string& line) { log.push_back(line); });
  KitTestPushTextInputEvent("\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF!");  // "hello" in kana
  EXPECT_EQ(takeTypedBytes(), "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD!");
  KitTestPushTextInputEvent("a\xF0\x9F\x98\x80" "b\xC3\xA9\t\x7F" "c");  // emoji, e acute, tab and delete
  KitTestPushTextInputEvent("\xF0\x9F\x98\x80" "d");
  EXPECT_EQ(takeTypedBytes(), "abcd");
  KitTestRecordErrorLog({});
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("cannot hold"), std::string::npos) << log[0];
}

// Typed without a read, the longest line a screen takes, in two-byte characters, and its Enter, come out whole; what
// comes after a full queue is left out in whole characters.
TEST_F(KitInput, TheTypedQueueHoldsTheLongestLineOfTwoByteCharacters) {
  constexpr std::size_t kCharacters = kit::KitState::kTypedQueueCapacity / 2 - 1;
  const std::string ten = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
                          "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5";  // ten kanji, 30 bytes
  for (std::size_t typed = 0; typed < kCharacters; typed += 10) {
    KitTestPushTextInputEvent(ten.substr(0, 3 * std::min<std::size_t>(10, kCharacters - typed)).c_str());
  }
  KitTestTypeText("\r");
  KitTestPushTextInputEvent("\xE6\x97\xA5");  // no room for both of its bytes
  const std::string bytes = takeTypedBytes();
  ASSERT_EQ(bytes.size(), 2 * kCharacters + 1);
  EXPECT_EQ(bytes.substr(0, 6), "\x93\xFA\x96\x7B\x8C\xEA");
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\x93\xFA\r");
}

TEST_F(KitInput, ClearingTheScreenLogLeavesPresentedFramesAsDrawn) {
  const raster::Surface frame(kWidth, kHeight);
  const auto drawnOver = [&] {
    return kit::PlatformLoop::instance().call([&] { return &kit::ScreenLog::instance().compose(frame) != &frame; });
  };
  PrintToScreenLog("a line of a talk");
  EXPECT_TRUE(drawnOver());
  EXPECT_EQ(ClearScreenLog(), 0);
  EXPECT_FALSE(drawnOver());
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
