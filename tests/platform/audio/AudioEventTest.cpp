// The event the device sets and the render thread waits on: auto-reset, and timed waits that run on the kit's
// clock, so a virtual clock that stands still never lets a wait run out.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/Win32Event.h"
#include "platform/kit/testseams/KitTestSeams.h"

namespace {

// Each test gets a fresh event created with no flags, which the tests below show to be auto-reset
// and initially unsignalled. TearDown turns the virtual clock off, so a test that switched it on
// leaves it off for the next test.
class AudioEventTest : public testing::Test {
 protected:
  void SetUp() override {
    fEvent = CreateEventExA(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
    ASSERT_NE(fEvent, nullptr);
  }
  void TearDown() override {
    KitTestUseVirtualClock(false);
    CloseHandle(fEvent);
  }

  // Spins until the waiter thread is inside its wait. A SetEvent or clock advance that follows
  // then reaches a blocked waiter instead of racing ahead of it.
  void awaitBlockedWaiter() {
    while (!audioEventOf(fEvent)->hasBlockedWaiter()) {
      std::this_thread::yield();
    }
  }

  HANDLE fEvent = nullptr;
};

// The first zero-timeout wait takes the signal and resets the event, so the second finds nothing:
// two sets do not add up.
TEST_F(AudioEventTest, SeveralSetsBeforeAWaitCountAsOne) {
  EXPECT_EQ(SetEvent(fEvent), TRUE);
  EXPECT_EQ(SetEvent(fEvent), TRUE);
  EXPECT_EQ(WaitForSingleObject(fEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(fEvent, 0), WAIT_TIMEOUT);
}

TEST_F(AudioEventTest, ASetWakesABlockedWaiterOnce) {
  auto waiter = std::async(std::launch::async, [this] { return WaitForSingleObject(fEvent, INFINITE); });
  awaitBlockedWaiter();
  SetEvent(fEvent);
  EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);
  // The woken waiter no longer counts as blocked, and the set was used up by that single wake.
  EXPECT_FALSE(audioEventOf(fEvent)->hasBlockedWaiter());
  EXPECT_EQ(WaitForSingleObject(fEvent, 0), WAIT_TIMEOUT);
}

TEST_F(AudioEventTest, ATimedWaitRunsOutOnlyWhenTheVirtualClockPassesItsDeadline) {
  KitTestUseVirtualClock(true);
  auto waiter = std::async(std::launch::async, [this] { return WaitForSingleObject(fEvent, 50); });
  awaitBlockedWaiter();
  KitTestAdvanceClock(49);
  // The wake makes the waiter look at the clock again. The 20 ms of real sleep gives it time to
  // return if it were going to; at 49 of 50 virtual ms it must stay blocked.
  audioEventOf(fEvent)->wakeWaiters();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(audioEventOf(fEvent)->hasBlockedWaiter()) << "49 ms of 50 have passed";
  // 49 + 1 reaches the 50 ms deadline, so after this wake the wait returns WAIT_TIMEOUT even
  // though the event was never set.
  KitTestAdvanceClock(1);
  audioEventOf(fEvent)->wakeWaiters();
  EXPECT_EQ(waiter.get(), WAIT_TIMEOUT);
}

TEST(AudioEventHandles, NullHandlesFailWithoutCrashing) {
  EXPECT_EQ(SetEvent(nullptr), FALSE);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(CloseHandle(nullptr), FALSE);
}

}  // namespace
