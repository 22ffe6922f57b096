/*
 * Drives the input transmitter on its own and checks what its listener sees on each pass. The
 * listener is a plain function that takes the transmitter, so recordPass copies the slot list into
 * a global, along with whether the transmitter's mutex was held during the call. Tests step the
 * kit's virtual clock between notifications. The transmitter uses that clock for stroke velocities
 * and for the 500 ms after a touch batch in which mouse events are dropped. Slot 0 belongs to the
 * mouse, and touch points fill the slots from 1 up.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"

namespace {

using userInputManagement::CUserInputStatusTransmitter;
using userInputManagement::UserInputStatus;

// What the listener saw in one pass.
struct Pass {
  std::vector<UserInputStatus> slots;
  // True when another thread could not take the transmitter's mutex during the listener call.
  bool mutexHeld = false;
};

// Cleared in SetUp, so each test reads only its own passes.
std::vector<Pass> g_passes;

// The probe runs on its own thread because the mutex is recursive: a try_lock from the listener's
// own thread would succeed even while the transmitter holds the lock. Returns true when the probe
// could not take it.
bool heldByAnotherThread(std::recursive_mutex& mutex) {
  bool taken = false;
  std::thread probe([&] {
    taken = mutex.try_lock();
    if (taken) mutex.unlock();
  });
  probe.join();
  return !taken;
}

void recordPass(CUserInputStatusTransmitter& transmitter) {
  // Copies the slots at the moment of the call, so later passes cannot change what this pass
  // recorded.
  g_passes.push_back({transmitter.fStatusList, heldByAnotherThread(transmitter.fMutex)});
}

TouchRecord touch(int x, int y, int state) { return {true, x, y, state, -1000, -1, -1}; }

// A transmitter at a 360 × 640 window with a recording listener, on the kit's virtual clock, long after any touch.
class TransmitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitTestUseVirtualClock(true);
    // Starting 5000 ms in keeps the first mouse event of each test clear of the 500 ms touch
    // window.
    KitTestAdvanceClock(5000);
    g_passes.clear();
    fTransmitter.fListener = &recordPass;
  }
  void TearDown() override { KitTestUseVirtualClock(false); }

  void touchBatch(std::vector<TouchRecord> records) {
    fTransmitter.notifyTouchStatus(records.data(), static_cast<int>(records.size()));
  }

  CUserInputStatusTransmitter fTransmitter;
};

TEST_F(TransmitterTest, MouseClickReachesTheListenerInLogicalUnitsWithItsStrokeInWindowPixels) {
  fTransmitter.notifyMouseStatus(100, 100, 1);
  const int downTime = GetNowMilliseconds();
  KitTestAdvanceClock(15);
  fTransmitter.notifyMouseStatus(106, 100, 2);
  KitTestAdvanceClock(15);
  fTransmitter.notifyMouseStatus(112, 103, 3);

  ASSERT_EQ(g_passes.size(), 3u);
  const int states[] = {1, 2, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    const UserInputStatus& mouse = g_passes[i].slots[0];
    EXPECT_TRUE(mouse.active);
    EXPECT_TRUE(mouse.fromMouse);
    EXPECT_EQ(mouse.state, states[i]);
    EXPECT_EQ(mouse.downTime, downTime);
    EXPECT_EQ(mouse.downX, 100) << "the down position stays in window pixels";
    EXPECT_TRUE(g_passes[i].mutexHeld) << "the listener runs under the transmitter's mutex";
  }
  const UserInputStatus& release = g_passes[2].slots[0];
  // Positions double from the 360 × 640 window to 720 × 1280 units: 112 becomes 224 and 103
  // becomes 206.
  EXPECT_EQ(release.x, 112 * 720 / 360);
  EXPECT_EQ(release.y, 103 * 1280 / 640);
  // Velocities stay in window pixels: 12 px from the down in 30 ms gives 400 per second.
  EXPECT_EQ(release.vx, 12 * 1000 / 30) << "the release keeps the velocity of its stroke";
  EXPECT_EQ(release.vy, 3 * 1000 / 30);
  // The move alone, 6 px in 15 ms, was just as fast, so the flick is also 400.
  EXPECT_EQ(release.flickVx, 400);
}

TEST_F(TransmitterTest, MouseIsPassedOnOnlyMoreThan500MsAfterTheLastTouchBatch) {
  touchBatch({touch(10, 10, 1)});
  ASSERT_EQ(g_passes.size(), 1u);
  EXPECT_FALSE(g_passes[0].slots[0].active) << "a touch pass hides the mouse";

  // Exactly 500 ms after the batch the mouse is still dropped; one more millisecond lets it
  // through.
  KitTestAdvanceClock(500);
  fTransmitter.notifyMouseStatus(50, 60, 1);
  EXPECT_EQ(g_passes.size(), 1u) << "500 ms after a touch the mouse is still dropped";
  EXPECT_TRUE(fTransmitter.fStatusList[0].active) << "the slot keeps the new values";

  KitTestAdvanceClock(1);
  fTransmitter.notifyMouseStatus(52, 60, 2);
  ASSERT_EQ(g_passes.size(), 2u);
  EXPECT_TRUE(g_passes[1].slots[0].active);
  // 52 window pixels map to 104 units.
  EXPECT_EQ(g_passes[1].slots[0].x, 104);
}

TEST_F(TransmitterTest, BatchesGrowSlotsMapStatesAndShowAnEndedTouchExactlyOnce) {
  touchBatch({touch(180, 320, 1), touch(0, 0, 1), touch(360, 640, 1)});
  ASSERT_EQ(g_passes.size(), 1u);
  // Slot 0 stays reserved for the mouse, so three points need four slots.
  ASSERT_EQ(g_passes[0].slots.size(), 4u) << "the first batch of three points makes slots 1 to 3";
  EXPECT_EQ(g_passes[0].slots[1].x, 360);
  EXPECT_EQ(g_passes[0].slots[1].y, 640);
  EXPECT_EQ(g_passes[0].slots[1].downX, 180);
  EXPECT_EQ(g_passes[0].slots[3].x, 720);
  for (std::size_t slot = 1; slot <= 3; ++slot) {
    EXPECT_TRUE(g_passes[0].slots[slot].active);
    EXPECT_FALSE(g_passes[0].slots[slot].fromMouse);
  }

  // Reader states 1 down, 2 move, 4 up and anything else, with 3 taken as up too.
  KitTestAdvanceClock(10);
  touchBatch({touch(185, 320, 2), touch(0, 0, 4), touch(1, 1, 3)});
  // Reader state 7 falls under anything else and becomes state 0 in the next pass.
  touchBatch({touch(190, 320, 7)});
  ASSERT_EQ(g_passes.size(), 3u);
  EXPECT_EQ(g_passes[1].slots[1].state, 2);
  // Slot 1 moved 5 px in 10 ms, which is 500 per second.
  EXPECT_EQ(g_passes[1].slots[1].vx, 500);
  EXPECT_EQ(g_passes[1].slots[2].state, 3);
  EXPECT_EQ(g_passes[1].slots[3].state, 3);
  EXPECT_TRUE(g_passes[1].slots[2].active) << "the listener sees the up";
  EXPECT_EQ(g_passes[2].slots[1].state, 0);
  EXPECT_FALSE(g_passes[2].slots[2].active) << "an up is seen exactly once";
  EXPECT_FALSE(g_passes[2].slots[3].active) << "slots above the batch are inactive";
  EXPECT_EQ(fTransmitter.fStatusList.size(), 4u) << "the list never shrinks";
  EXPECT_FALSE(fTransmitter.fStatusList[1].active) << "a state-0 point ends after its pass";
  EXPECT_EQ(fTransmitter.fHistoryList[1].newest().time, -1000) << "its history is reset";
}

TEST_F(TransmitterTest, AStoredPositionIsMappedToLogicalUnitsOnlyOnce) {
  touchBatch({touch(90, 160, 1)});
  KitTestAdvanceClock(600);
  fTransmitter.notifyMouseStatus(10, 10, 1);
  ASSERT_EQ(g_passes.size(), 2u);
  EXPECT_TRUE(g_passes[1].slots[1].active) << "a held touch stays active without new batches";
  // Slot 1 still holds 180 × 320 from the first touch pass; mapping it a second time would give
  // 360 × 640.
  EXPECT_EQ(g_passes[1].slots[1].x, 180);
  EXPECT_EQ(g_passes[1].slots[1].y, 320);

  // The mouse slot, left in window pixels by a dropped pass, is mapped once by the next touch pass.
  KitTestAdvanceClock(1);
  touchBatch({touch(90, 160, 2)});
  KitTestAdvanceClock(1);
  fTransmitter.notifyMouseStatus(20, 40, 2);
  KitTestAdvanceClock(1);
  touchBatch({touch(90, 160, 2)});
  // Mapped once, 20 × 40 becomes 40 × 80; mapping it twice would give 80 × 160.
  EXPECT_EQ(fTransmitter.fStatusList[0].x, 40);
  EXPECT_EQ(fTransmitter.fStatusList[0].y, 80);
}

TEST_F(TransmitterTest, MouseReleaseResetsItsHistoryAfterTheListenerSawTheFlick) {
  fTransmitter.notifyMouseStatus(0, 0, 1);
  KitTestAdvanceClock(10);
  fTransmitter.notifyMouseStatus(30, 0, 3);
  ASSERT_EQ(g_passes.size(), 2u);
  // 30 px in 10 ms gives 3000 per second.
  EXPECT_EQ(g_passes[1].slots[0].flickVx, 3000);
  EXPECT_EQ(fTransmitter.fHistoryList[0].newest().time, -1000);
  KitTestAdvanceClock(10);
  fTransmitter.notifyMouseStatus(30, 0, 1);
  EXPECT_EQ(g_passes[2].slots[0].flickVx, 0) << "a new press starts without the old stroke";
}

TEST_F(TransmitterTest, HostileBatchArgumentsAndWindowSizesAreHarmless) {
  // A null list or a negative count adds no slot, but each call still makes one pass, two in all.
  fTransmitter.notifyTouchStatus(nullptr, 5);
  TouchRecord one = touch(7, 9, 1);
  fTransmitter.notifyTouchStatus(&one, -3);
  EXPECT_EQ(fTransmitter.fStatusList.size(), 1u);
  EXPECT_EQ(g_passes.size(), 2u);

  // With a width of zero and a negative height, points are passed on unscaled.
  fTransmitter.fWindowWidth = 0;
  fTransmitter.fWindowHeight = -1;
  fTransmitter.notifyTouchStatus(&one, 1);
  EXPECT_EQ(fTransmitter.fStatusList[1].x, 7);
  EXPECT_EQ(fTransmitter.fStatusList[1].y, 9);

  fTransmitter.fListener = nullptr;
  fTransmitter.notifyTouchStatus(&one, 1);  // a pass without a listener only updates the slots
  EXPECT_EQ(g_passes.size(), 3u);
}

}  // namespace
