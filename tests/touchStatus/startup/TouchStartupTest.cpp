// The touch reader's set-up in a fresh process: without a touch device it stops at the point count with its log
// line and keeps retrying from there on every message; once a device exists it makes fresh records and is ready.
#include <gtest/gtest.h>

#include <string>

#include "CJudgeInputEvent.h"
#include "CTouchStatus.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/ScopedWorkingFolder.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"

namespace {

// Counts the calls of the transmitter listener.
int g_passes = 0;

void countPass(userInputManagement::CUserInputStatusTransmitter&) { ++g_passes; }

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Searching again from at + 1 counts overlapping matches too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(TouchStartup, WithoutADeviceTouchIsOffAndEachMessageRetriesUntilADeviceExists) {
  ScopedWorkingFolder folder;
  ASSERT_EQ(SetGraphMode(360, 640, 32, 60), 0);
  ASSERT_EQ(ChangeWindowMode(1), 0);
  ASSERT_EQ(DxLib_Init(), 0);
  userInputManagement::CUserInputStatusTransmitter::getInstance().fListener = &countPass;
  CTouchStatus& reader = CTouchStatus::getInstance();

  // With no device the reader stops at the point count: it is not initialized and makes no
  // records.
  KitTestSetTouchDevice(false);
  EXPECT_EQ(reader.initialize(), CTouchStatus::kUnavailable);
  EXPECT_FALSE(reader.fInitialized);
  EXPECT_TRUE(reader.fRecords.empty());
  std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("[05] call constructor CTS\n[05] end constructor CTS\n[05] call init CTS\nGetTouchMaxNum num = 0\n"
                     "[05] cannot use touchEvent because of inputMaxValue==0(initialize)\n"),
            std::string::npos)
      << log;

  // The hook is installed and the window registered: messages arrive and retry, but reach nobody.
  for (int batch = 0; batch < 2; ++batch) {
    // Sends a down, then an up, each in its own pump.
    KitTestTouch(1, batch == 0 ? KitTestTouchKind::Down : KitTestTouchKind::Up, 10, 10);
    KitTestEndTouchPump();
    PumpWindowMessages();
  }
  EXPECT_EQ(g_passes, 0);
  log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  // The unsupported line is logged once, however many messages arrive.
  EXPECT_EQ(occurrences(log, "*---touchEvent unsupported---*\n"), 1u) << "logged on the first such check only";
  // One comes from initialize and one from each of the two messages, so each message retries the
  // point count.
  EXPECT_EQ(occurrences(log, "[05] cannot use touchEvent because of inputMaxValue==0(initialize)\n"), 3u);

  KitTestSetTouchDevice(true);
  EXPECT_EQ(reader.initialize(), CTouchStatus::kReady);
  EXPECT_TRUE(reader.fInitialized);
  ASSERT_EQ(reader.fRecords.size(), 10u);
  // A fresh record is inactive, with x -1, state 4 and down time -1000. Record 9 is the last of
  // the 10 points the device reports.
  const TouchRecord& fresh = reader.fRecords[9];
  EXPECT_FALSE(fresh.active);
  EXPECT_EQ(fresh.x, -1);
  EXPECT_EQ(fresh.state, 4);
  EXPECT_EQ(fresh.downTime, -1000);
  log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  // The successful initialize continues from the point count without a second "call init" line,
  // logging the new count and the end of init.
  EXPECT_EQ(occurrences(log, "[05] call init CTS\n"), 1u);
  EXPECT_NE(log.find("GetTouchMaxNum num = 10\n[05] end init CTS\n"), std::string::npos) << log;

  KitTestTouch(1, KitTestTouchKind::Down, 10, 10);
  KitTestEndTouchPump();
  PumpWindowMessages();
  // Once the reader is ready, a message reaches the listener.
  EXPECT_EQ(g_passes, 1);

  CJudgeInputEvent& event = CJudgeInputEvent::getInstance();
  // Before its own initialize, CJudgeInputEvent holds -10000 as its last touch time.
  EXPECT_EQ(event.fLastTouchTime, -10000);
  event.initialize();
  // initialize takes the touch reader as its source.
  EXPECT_EQ(event.fSource, &reader);
  log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("CJudgeInputEvent::initialize: enter.\nCJudgeInputEvent::initialize: exit.\n"), std::string::npos);

  // The listener is cleared before the kit shuts down.
  userInputManagement::CUserInputStatusTransmitter::getInstance().fListener = nullptr;
  ShutdownKit();
}

}  // namespace
