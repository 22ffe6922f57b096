// The touch test screen behind the real touch reader, on a headless kit with a touch device and the virtual clock:
// finger events are pumped into batches, delivered inside the message pump, and each frame is read back as its
// draw trace.
#include "userInterface/touchTest/CTouchTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CTouchStatus.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/PlatformLoop.h"
#include "support/DrawTrace.h"
#include "support/LogicalSizeKit.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"

namespace userInterface::touchTest {
namespace {

using K = KitTestTouchKind;
constexpr int kEscape = 0x01;

struct Finger {
  long long id;
  K kind;
  int x;
  int y;
};

// The fingers of one pump of the platform thread, then the message pump that delivers their batch.
void pump(const std::vector<Finger>& fingers) {
  kit::PlatformLoop::instance().call([&] {
    for (const Finger& f : fingers) KitTestTouch(f.id, f.kind, f.x, f.y);
    KitTestEndTouchPump();
  });
  PumpWindowMessages();
}

std::string line(int x, int y, const std::string& text) {
  return "DrawString " + std::to_string(x) + " " + std::to_string(y) + " " + text;
}
// The row of slot i as the screen draws it.
std::string slotRow(int i, int x, int y, int count, bool on) {
  return line((i % 2) * 360, (i / 2) * 20 + 20,
              "[" + std::to_string(i) + "] x:" + std::to_string(x) + " y:" + std::to_string(y) +
                  " count:" + std::to_string(count) + " Touch:" + (on ? "ON" : "OFF"));
}
std::string pointLogRow(int i, int x, int y, const char* state) {
  return line(0, 200 + 20 * i, std::to_string(x) + "," + std::to_string(y) + "," + state);
}

// One frame's trace: the clear, 4 counter lines, 16 slot rows, 50 point-log rows, the present.
struct Frame {
  explicit Frame(std::vector<std::string> trace) : lines(std::move(trace)) {}
  std::string counter(int k) const { return lines.at(1 + k); }
  std::string slot(int i) const { return lines.at(5 + i); }
  std::string pointLog(int i) const { return lines.at(21 + i); }
  std::vector<std::string> lines;
};

class CTouchTestTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<ScopedWorkingFolder>();
    openLogicalSizeKit();
    KitTestUseVirtualClock(true);
    KitTestSetClockAutoAdvance(true);
    KitTestSetTouchDevice(true);
    ASSERT_EQ(CTouchStatus::getInstance().initialize(), CTouchStatus::kReady);
  }
  static void TearDownTestSuite() {
    KitTestSetClockAutoAdvance(false);
    KitTestUseVirtualClock(false);
    ShutdownKit();
    folder.reset();
  }
  void SetUp() override {
    restartDebugLog();
    KitTestSetTouchDevice(true);
    g_pointLogIndex = 0;
    g_touchTestScreen = &fScreen;
    fScreen.fActive = true;
  }
  void TearDown() override {
    fScreen.fActive = false;
    // Lift every finger a test left down, so the next test starts without contacts.
    std::vector<Finger> lifts;
    for (long long id = 0; id < 16; ++id) lifts.push_back({id, K::Up, 0, 0});
    pump(lifts);
    g_touchTestScreen = &CTouchTest::getInstance();
    KitTestSetDrawObserver(nullptr);
    KitTestSetKey(kEscape, false);
  }

  Frame frame() {
    return Frame(drawTraceOf([&] { EXPECT_TRUE(fScreen.frame()); }));
  }

  static inline std::unique_ptr<ScopedWorkingFolder> folder;
  CTouchTest fScreen;
};

TEST_F(CTouchTestTest, BatchesOfOneToTenContactsAreShownAtTheirPositionsInTheirRows) {
  auto position = [](int finger) { return std::pair{40 + 61 * finger, 300 + 37 * finger}; };
  for (int contacts = 1; contacts <= 10; ++contacts) {
    SCOPED_TRACE(::testing::Message() << contacts << " contacts");
    // The new finger goes down; the others stay where they are, each in the batch as a move.
    const auto [x, y] = position(contacts - 1);
    pump({{contacts - 1, K::Down, x, y}});
    const Frame shown = frame();
    ASSERT_EQ(shown.lines.size(), 72u);
    EXPECT_EQ(shown.lines.front(), "ClearDrawTarget");
    EXPECT_EQ(shown.lines.back(), "PresentScreen");
    // One batch a frame, 1/60 s apart in virtual time; the first has no interval before it.
    const int rate = contacts == 1 ? 0 : 60;
    EXPECT_EQ(shown.counter(0), line(0, 0, "touchFPS:" + std::to_string(rate) + " Count:" + std::to_string(contacts)));
    EXPECT_EQ(shown.counter(1), line(200, 0, "touchCount:" + std::to_string(contacts)));
    EXPECT_EQ(shown.counter(2), line(400, 0, "lastTouch:(" + std::to_string(x) + "," + std::to_string(y) + ")"));
    EXPECT_EQ(shown.counter(3), line(600, 0, "MaxTouch:10"));
    for (int i = 0; i < 16; ++i) {
      if (i < contacts) {
        EXPECT_EQ(shown.slot(i), slotRow(i, position(i).first, position(i).second, 1, true));
      } else {
        EXPECT_EQ(shown.slot(i), slotRow(i, -1, -1, 0, false));
      }
    }
    // The first contact's down starts the point log; each later batch adds its move.
    EXPECT_EQ(shown.pointLog(0), pointLogRow(0, 40, 300, "DOWN"));
    for (int i = 1; i < 50; ++i) {
      EXPECT_EQ(shown.pointLog(i), i < contacts ? pointLogRow(i, 40, 300, "MOVE") : pointLogRow(i, -1, -1, "NOTOUCH"));
    }
  }
  EXPECT_TRUE(KitTestSavePng(kBackScreen, VK_SCREENSHOT_PATH));
}

TEST_F(CTouchTestTest, ALiftedContactGoesOffTheOnesBehindMoveUpAndAnAppendedOneTakesTheFreeRow) {
  pump({{0, K::Down, 10, 500}, {1, K::Down, 110, 510}, {2, K::Down, 210, 520}, {3, K::Down, 310, 530}});
  pump({{1, K::Up, 115, 515}});
  Frame shown = frame();
  EXPECT_EQ(shown.slot(0), slotRow(0, 10, 500, 1, true));
  EXPECT_EQ(shown.slot(1), slotRow(1, 115, 515, 1, false));  // lifted: its last position, off
  EXPECT_EQ(shown.slot(2), slotRow(2, 210, 520, 1, true));
  EXPECT_EQ(shown.slot(3), slotRow(3, 310, 530, 1, true));

  // The next batch holds three contacts: the two behind the lifted one move up a row; the last row goes off and
  // keeps what it showed.
  pump({{2, K::Move, 220, 620}});
  shown = frame();
  EXPECT_EQ(shown.slot(1), slotRow(1, 220, 620, 1, true));
  EXPECT_EQ(shown.slot(2), slotRow(2, 310, 530, 1, true));
  EXPECT_EQ(shown.slot(3), slotRow(3, 310, 530, 1, false));

  // A new contact is appended in the free row, which counts its second down.
  pump({{4, K::Down, 400, 700}});
  shown = frame();
  EXPECT_EQ(shown.slot(3), slotRow(3, 400, 700, 2, true));
  EXPECT_EQ(shown.counter(1), line(200, 0, "touchCount:5"));
  EXPECT_EQ(shown.counter(2), line(400, 0, "lastTouch:(400,700)"));
  // The point log took the first record of each batch: contact 0's down, then its moves.
  EXPECT_EQ(shown.pointLog(0), pointLogRow(0, 10, 500, "DOWN"));
  EXPECT_EQ(shown.pointLog(3), pointLogRow(3, 10, 500, "MOVE"));
  EXPECT_EQ(shown.pointLog(4), pointLogRow(4, -1, -1, "NOTOUCH"));
}

TEST_F(CTouchTestTest, WithoutATouchDeviceTheScreenStillDrawsAndLeavesOnEscOnceSeenUp) {
  KitTestSetTouchDevice(false);
  KitTestSetKey(kEscape, true);  // still held from the title screen
  int presents = 0;
  std::vector<std::string> trace;
  KitTestSetDrawObserver([&](const std::string& drawn) {
    trace.push_back(drawn);
    if (drawn != "PresentScreen") return;
    ++presents;
    if (presents == 2) KitTestSetKey(kEscape, false);
    if (presents == 3) KitTestSetKey(kEscape, true);
  });
  EXPECT_EQ(fScreen.execute(), 0);
  KitTestSync();
  KitTestSetDrawObserver(nullptr);

  EXPECT_EQ(presents, 3);  // the pass that saw Esc is not shown
  EXPECT_FALSE(fScreen.fActive);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), line(600, 0, "MaxTouch:0")), 4);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "ClearDrawTarget"), 4);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("userInterface::touchTest::CTouchTest::execute: enter.\nGetTouchMaxNum num = 0\n"),
            std::string::npos);
  EXPECT_NE(log.find("GetTouchMaxNum num = 0\nuserInterface::touchTest::CTouchTest::execute: exit.\n"),
            std::string::npos);
}

TEST_F(CTouchTestTest, BeforeAnyBatchTheRateReadsAMillionAndRowsPastSixteenAreOnlyLogged) {
  EXPECT_EQ(frame().counter(0), line(0, 0, "touchFPS:1000000 Count:0"));

  std::vector<TouchRecord> records(18);
  for (int i = 0; i < 18; ++i) records[i] = {true, i, 2 * i, TouchRecord::kDown, 0, i, 2 * i};
  records[17].state = TouchRecord::kMove;
  fScreen.onTouch(records.data(), 18);
  const Frame shown = frame();
  EXPECT_EQ(shown.slot(15), slotRow(15, 15, 30, 1, true));
  EXPECT_EQ(shown.counter(1), line(200, 0, "touchCount:16"));
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("[06] Down TI out_of_range[16] expected under 16\n[06] Move TI out_of_range[17] expected under 16\n"),
            std::string::npos);
}

TEST_F(CTouchTestTest, ThePointLogKeepsADownAndTheNext49BatchesThenWaitsForTheNextDown) {
  TouchRecord record{true, 5, 6, TouchRecord::kDown, 0, 5, 6};
  fScreen.onTouch(&record, 1);
  record.state = TouchRecord::kMove;
  for (int move = 1; move <= 60; ++move) {
    record.x = move;
    fScreen.onTouch(&record, 1);
  }
  const Frame shown = frame();
  EXPECT_EQ(shown.pointLog(0), pointLogRow(0, 5, 6, "DOWN"));
  EXPECT_EQ(shown.pointLog(1), pointLogRow(1, 1, 6, "MOVE"));
  EXPECT_EQ(shown.pointLog(49), pointLogRow(49, 49, 6, "MOVE"));
  EXPECT_EQ(g_pointLogIndex, 0);
}

}  // namespace
}  // namespace userInterface::touchTest
