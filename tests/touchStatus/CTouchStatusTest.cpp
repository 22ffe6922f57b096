// The touch reader on a headless kit with a touch device: finger events pumped into batches reach the consumers as
// TouchRecords, in the documented order, under the reader's mutex.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CTouchStatus.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/judge/CJudge.h"
#include "support/ScopedWorkingFolder.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"

namespace {

using userInputManagement::CUserInputStatusTransmitter;

// One call a consumer received.
struct Delivery {
  std::string consumer;
  std::vector<TouchRecord> records;
  // True when another thread could not take g_touchMutex during the call.
  bool touchMutexHeld = false;
};

// Every delivery of the current test, in call order; SetUp clears it.
std::vector<Delivery> g_deliveries;

// Tries the lock from a separate thread and releases it at once, so a lock the calling thread
// holds shows as taken. The join has the answer ready before returning.
bool touchMutexHeldElsewhere() {
  bool taken = false;
  std::thread probe([&] {
    taken = g_touchMutex.try_lock();
    if (taken) g_touchMutex.unlock();
  });
  probe.join();
  return !taken;
}

class RecordingJudge : public playmode::judge::CJudge {
 public:
  // Stands in for the judge through g_touchJudge and copies the records, so later batches cannot
  // change what was received.
  void judgeTouch(TouchRecord* records, int count, bool fromTouchScreen) override {
    EXPECT_TRUE(fromTouchScreen);
    g_deliveries.push_back({"judge", {records, records + count}, touchMutexHeldElsewhere()});
  }
};

// Records the active statuses from slot 1 on as the transmitter's listener. The down place is left
// at 0, because only place, state and down time are checked.
void recordTransmitterPass(CUserInputStatusTransmitter& transmitter) {
  Delivery delivery{"transmitter", {}, touchMutexHeldElsewhere()};
  for (std::size_t slot = 1; slot < transmitter.fStatusList.size(); ++slot) {
    const auto& status = transmitter.fStatusList[slot];
    if (status.active) delivery.records.push_back({true, status.x, status.y, status.state, status.downTime, 0, 0});
  }
  g_deliveries.push_back(delivery);
}

struct Finger {
  long long id;
  KitTestTouchKind kind;
  double x;
  double y;
};

// The fingers of one pump of the platform thread (run there in one command, so that its idle pump cannot split
// them), then the message pump that delivers their batches.
void pump(const std::vector<Finger>& fingers) {
  kit::PlatformLoop::instance().call([&] {
    for (const Finger& f : fingers) KitTestTouch(f.id, f.kind, f.x, f.y);
    KitTestEndTouchPump();
  });
  PumpWindowMessages();
}

class TouchReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<ScopedWorkingFolder>();
    // Turned on before the kit starts, so every timestamp in the tests moves only with
    // KitTestAdvanceClock.
    KitTestUseVirtualClock(true);
    ASSERT_EQ(SetGraphMode(kWidth, kHeight, 32, 60), 0);
    ASSERT_EQ(ChangeWindowMode(1), 0);
    ASSERT_EQ(DxLib_Init(), 0);
    // The device must exist before initialize, or initialize reports kUnavailable as in the
    // startup test.
    KitTestSetTouchDevice(true);
    ASSERT_EQ(CTouchStatus::getInstance().initialize(), CTouchStatus::kReady);
    auto& transmitter = CUserInputStatusTransmitter::getInstance();
    transmitter.fWindowWidth = kWidth;
    transmitter.fWindowHeight = kHeight;
    transmitter.fListener = &recordTransmitterPass;
    // From here the reader hands batches to the recording judge; teardown puts the real judge
    // back.
    g_touchJudge = &judge;
  }
  static void TearDownTestSuite() {
    g_touchJudge = &playmode::judge::CJudge::getInstance();
    CUserInputStatusTransmitter::getInstance().fListener = nullptr;
    ShutdownKit();
    KitTestUseVirtualClock(false);
    folder.reset();
  }
  void SetUp() override {
    // False means a play runs, so the judge receives batches.
    playmode::g_judgeFinished = false;
    g_deliveries.clear();
  }
  void TearDown() override {
    // The judge is switched off first, so the lifts reach only the transmitter.
    playmode::g_judgeFinished = true;
    // Lift every finger a test left down, so the next test starts without contacts.
    std::vector<Finger> lifts;
    // Ids 0 to 15 cover every finger id these tests use.
    for (long long finger = 0; finger < 16; ++finger) lifts.push_back({finger, KitTestTouchKind::Up, 0, 0});
    pump(lifts);
  }

  // The records the judge received, one entry per batch.
  static std::vector<std::vector<TouchRecord>> judgedBatches() {
    std::vector<std::vector<TouchRecord>> batches;
    for (const Delivery& delivery : g_deliveries) {
      if (delivery.consumer == "judge") batches.push_back(delivery.records);
    }
    return batches;
  }

  static constexpr int kWidth = 360;
  static constexpr int kHeight = 640;
  static inline std::unique_ptr<ScopedWorkingFolder> folder;
  static inline RecordingJudge judge;
};

TouchRecord expected(int x, int y, int state, int downTime, int downX, int downY) {
  return {true, x, y, state, downTime, downX, downY};
}

void expectRecords(const std::vector<TouchRecord>& actual, const std::vector<TouchRecord>& wanted, int batch) {
  ASSERT_EQ(actual.size(), wanted.size()) << "batch " << batch;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const TouchRecord& a = actual[i];
    const TouchRecord& w = wanted[i];
    EXPECT_EQ(a.active, w.active) << "batch " << batch << " record " << i;
    EXPECT_EQ(a.x, w.x) << "batch " << batch << " record " << i;
    EXPECT_EQ(a.y, w.y) << "batch " << batch << " record " << i;
    EXPECT_EQ(a.state, w.state) << "batch " << batch << " record " << i;
    EXPECT_EQ(a.downTime, w.downTime) << "batch " << batch << " record " << i;
    EXPECT_EQ(a.downX, w.downX) << "batch " << batch << " record " << i;
    EXPECT_EQ(a.downY, w.downY) << "batch " << batch << " record " << i;
  }
}

TEST_F(TouchReaderTest, BatchesOfSeveralContactsKeepIndexesDownDataAndTruncatedPositions) {
  using K = KitTestTouchKind;
  // t0 is the down time of both first contacts. Three advances of 16 put the third contact's down
  // at t0 + 48.
  const int t0 = GetNowMilliseconds();
  pump({{1, K::Down, 10.99, 20}, {2, K::Down, 30, 40.5}});
  KitTestAdvanceClock(16);
  pump({{1, K::Move, 12, 22}, {2, K::Move, 33, 44}});
  KitTestAdvanceClock(16);
  pump({{1, K::Up, 13, 23}});
  KitTestAdvanceClock(16);
  pump({{2, K::Move, 35, 45}, {3, K::Down, 50, 60}});

  const auto batches = judgedBatches();
  ASSERT_EQ(batches.size(), 4u);
  // Positions are truncated, not rounded: 10.99 gives 10 and 40.5 gives 40. State 1 is a down and
  // state 2 a move.
  expectRecords(batches[0], {expected(10, 20, 1, t0, 10, 20), expected(30, 40, 1, t0, 30, 40)}, 0);
  expectRecords(batches[1], {expected(12, 22, 2, t0, 10, 20), expected(33, 44, 2, t0, 30, 40)}, 1);
  // The lifted contact appears once more, with state 4 and its last place. The other contact was
  // not in this pump and repeats its previous record.
  expectRecords(batches[2], {expected(13, 23, 4, t0, 10, 20), expected(33, 44, 2, t0, 30, 40)}, 2);
  // The lifted contact is gone: the one behind it moves up into record 0, whose down data (those of the lifted
  // contact) stay, as a move never rewrites them; the new contact is appended with its own down.
  expectRecords(batches[3], {expected(35, 45, 2, t0, 10, 20), expected(50, 60, 1, t0 + 48, 50, 60)}, 3);
  // Two contacts are down after the last batch: finger 2 and finger 3.
  EXPECT_EQ(CTouchStatus::getInstance().fCount, 2);
  EXPECT_EQ(CTouchStatus::getInstance().fLastBatchTime, t0 + 48);
}

TEST_F(TouchReaderTest, ADownAndUpWithinOnePumpArriveAsTwoBatches) {
  using K = KitTestTouchKind;
  const int now = GetNowMilliseconds();
  pump({{4, K::Down, 100, 200}, {4, K::Up, 101, 201}});
  const auto batches = judgedBatches();
  ASSERT_EQ(batches.size(), 2u);
  expectRecords(batches[0], {expected(100, 200, 1, now, 100, 200)}, 0);
  // The up keeps the down time and down place of the down in the same pump.
  expectRecords(batches[1], {expected(101, 201, 4, now, 100, 200)}, 1);
}

TEST_F(TouchReaderTest, ABatchWithMoreContactsThanTheDeviceReportsIsReadAsItsFirstPoints) {
  std::vector<Finger> fingers;
  for (long long id = 0; id < 12; ++id) fingers.push_back({id, KitTestTouchKind::Down, 10.0 * id, 5});
  pump(fingers);
  // The device reports 10 points, so the reader holds 10 records and fingers 10 and 11 are
  // dropped.
  ASSERT_EQ(CTouchStatus::getInstance().fRecords.size(), 10u);
  const auto batches = judgedBatches();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].size(), 10u);
  // Record 9 is finger 9, placed at 10 * 9 = 90.
  EXPECT_EQ(batches[0][9].x, 90);
}

TEST_F(TouchReaderTest, ConsumersAreCalledInOrderUnderTheReadersMutexAndTheJudgeOnlyDuringAPlay) {
  pump({{5, KitTestTouchKind::Down, 90, 160}});
  ASSERT_EQ(g_deliveries.size(), 2u);
  EXPECT_EQ(g_deliveries[0].consumer, "judge");
  EXPECT_EQ(g_deliveries[1].consumer, "transmitter");
  // Both consumers run while the reader holds its mutex.
  EXPECT_TRUE(g_deliveries[0].touchMutexHeld);
  EXPECT_TRUE(g_deliveries[1].touchMutexHeld);
  ASSERT_EQ(g_deliveries[1].records.size(), 1u);
  // A touch at x 90 reaches the listener as 180.
  EXPECT_EQ(g_deliveries[1].records[0].x, 180) << "the transmitter hands logical units to its listener";

  g_deliveries.clear();
  // With the play finished the judge is skipped, but the transmitter still runs.
  playmode::g_judgeFinished = true;
  pump({{5, KitTestTouchKind::Move, 91, 160}});
  ASSERT_EQ(g_deliveries.size(), 1u) << "no play runs: the judge gets nothing";
  EXPECT_EQ(g_deliveries[0].consumer, "transmitter");
}

TEST_F(TouchReaderTest, AnUnreadableBatchIsDroppedAndOtherMessagesAreIgnored) {
  CTouchStatus& reader = CTouchStatus::getInstance();
  pump({{6, KitTestTouchKind::Down, 7, 8}});
  // Saved before the bad message, so both can be shown unchanged afterwards.
  const int count = reader.fCount;
  const int batchTime = reader.fLastBatchTime;
  g_deliveries.clear();
  // The clock moves, so an updated batch time would differ from the saved one.
  KitTestAdvanceClock(5);
  // Both calls return 0, one for an unreadable batch and one for a message the reader does not
  // handle.
  EXPECT_EQ(CTouchStatus::onWindowMessage(GetMainWindowHandle(), WM_TOUCH, 3, 987654), 0);
  EXPECT_EQ(CTouchStatus::onWindowMessage(GetMainWindowHandle(), 0x0200, 1, 0), 0);
  EXPECT_TRUE(g_deliveries.empty()) << "the previous batch's down is not handed out again";
  EXPECT_EQ(reader.fCount, count);
  EXPECT_EQ(reader.fLastBatchTime, batchTime);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  // The reader logs the error it gets when closing the unreadable batch's handle.
  EXPECT_NE(log.find("CloseTouchInputHandle でエラーが発生しました。"), std::string::npos);
}

}  // namespace
