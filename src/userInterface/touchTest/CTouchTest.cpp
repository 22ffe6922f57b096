/*
 * Shows raw touch batches for diagnosis. execute alternates the message pump with frame. Inside
 * the pump, the touch reader calls onTouch, which fills per-index slots, the counters and the
 * point log; frame then draws them as text. Each frame starts from a cleared target and redraws
 * every line from the stored state. The point log's write position is the process-wide
 * g_pointLogIndex, not a member, so every instance shares it.
 */
#include "userInterface/touchTest/CTouchTest.h"

#include <algorithm>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitText.h"
#include "platform/kit/KitWin32.h"
#include "platform/kit/KitWindow.h"
#include "utility/DebugLog.h"

namespace userInterface::touchTest {

// 0 means no down has been seen yet, so moves and ups are not logged.
std::int32_t g_pointLogIndex = 0;

namespace {

constexpr const char* kExecuteName = "userInterface::touchTest::CTouchTest::execute";
constexpr int kEscapeKey = 0x01;  // DirectInput scan code
constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr int kLineHeight = 20;
constexpr int kSlotColumnWidth = 360;
constexpr int kSlotTop = 20;
constexpr int kPointLogTop = 200;

const char* stateName(std::int32_t state) {
  switch (state) {
    case TouchRecord::kDown: return "DOWN";
    case TouchRecord::kMove: return "MOVE";
    case TouchRecord::kUp: return "UP";
    default: return "NOTOUCH";
  }
}

void logOutOfRange(std::int32_t state, int index) {
  switch (state) {
    case TouchRecord::kDown:
      writeDebugLog("[06] Down TI out_of_range[%d] expected under %d\n", index, CTouchTest::kSlotCount);
      break;
    case TouchRecord::kMove:
      writeDebugLog("[06] Move TI out_of_range[%d] expected under %d\n", index, CTouchTest::kSlotCount);
      break;
    case TouchRecord::kUp:
      writeDebugLog("[06] Up TI out_of_range[%d] expected under %d\n", index, CTouchTest::kSlotCount);
      break;
  }
}

}  // namespace

CTouchTest& CTouchTest::getInstance() {
  static CTouchTest instance;
  return instance;
}

CTouchTest::CTouchTest() : fEscape(kEscapeKey) {
  writeDebugLog("[06]call constructor CTT\n");
  fTextColour = MakeColorValue(255, 255, 255);
  writeDebugLog("[06]end constructor CTT\n");
}

CTouchTest::~CTouchTest() {
  writeDebugLog("[06]call destructor CTT\n");
  writeDebugLog("[06]end destructor CTT\n");
}

int CTouchTest::execute() {
  writeDebugLog("%s: enter.\n", kExecuteName);
  fActive = true;
  fEscape.rearm();
  while (PumpWindowMessages() == 0 && frame()) {
  }
  fActive = false;
  writeDebugLog("%s: exit.\n", kExecuteName);
  return 0;
}

bool CTouchTest::frame() {
  ClearDrawTarget();
  // The platform's reported maximum, held to 0..32 before it is shown.
  const int maxTouches = std::clamp(GetSystemMetrics(SM_MAXIMUMTOUCHES), 0, kMaxTouchesShown);
  writeDebugLog("GetTouchMaxNum num = %d\n", maxTouches);
  drawCounters(maxTouches);
  drawSlots();
  drawPointLog();
  // Esc is checked after drawing but before presenting, so the last drawn frame is never shown.
  if (fEscape.isPressed()) return false;
  PresentScreen();
  return true;
}

void CTouchTest::drawCounters(int maxTouches) const {
  // Notifications per second, from the last interval alone.
  const std::int64_t interval = fLastNotifyTime - fPrevNotifyTime;
  // A 16,000 us interval gives 62. Before any batch, the stamps are 1 us apart, so 1,000,000 is
  // shown. Two batches in the same microsecond give 0 rather than a division by zero.
  const int rate = interval == 0 ? 0 : static_cast<int>(kMicrosPerSecond / interval);
  DrawFormatStringDefaultFont(0, 0, fTextColour, "touchFPS:%d Count:%d", rate, fNotifyCount);
  DrawFormatStringDefaultFont(200, 0, fTextColour, "touchCount:%d", fTouchCount);
  DrawFormatStringDefaultFont(400, 0, fTextColour, "lastTouch:(%d,%d)", fLastTouchX, fLastTouchY);
  DrawFormatStringDefaultFont(600, 0, fTextColour, "MaxTouch:%d", maxTouches);
}

void CTouchTest::drawSlots() const {
  for (int i = 0; i < kSlotCount; ++i) {
    const TouchTestSlot& slot = fTouchSlots[static_cast<std::size_t>(i)];
    // Two columns of eight rows: slot 5 goes at x 360, y 2 * 20 + 20 = 60.
    DrawFormatStringDefaultFont((i % 2) * kSlotColumnWidth, (i / 2) * kLineHeight + kSlotTop, fTextColour,
                                "[%d] x:%d y:%d count:%d Touch:%s", i, slot.x, slot.y, slot.count,
                                slot.on ? "ON" : "OFF");
  }
}

void CTouchTest::drawPointLog() const {
  for (int i = 0; i < kPointLogLength; ++i) {
    const TouchTestPoint& point = fPointLog[static_cast<std::size_t>(i)];
    DrawFormatStringDefaultFont(0, kPointLogTop + kLineHeight * i, fTextColour, "%d,%d,%s", point.x, point.y,
                                stateName(point.state));
  }
}

int CTouchTest::onTouch(TouchRecord* records, int count) {
  // The previous stamp is kept so drawCounters can use the latest interval.
  fPrevNotifyTime = fLastNotifyTime;
  fLastNotifyTime = GetNowMicroseconds();
  ++fNotifyCount;
  for (int i = 0; i < count; ++i) {
    takeRecord(i, records[i]);
  }
  // Indices with no record in this batch are marked off; a negative count marks all 16 off.
  for (int i = std::max(count, 0); i < kSlotCount; ++i) {
    fTouchSlots[static_cast<std::size_t>(i)].on = false;
  }
  if (count > 0) addPointLog(records[0]);
  return 0;
}

void CTouchTest::takeRecord(int index, const TouchRecord& record) {
  const bool known =
      record.state == TouchRecord::kDown || record.state == TouchRecord::kMove || record.state == TouchRecord::kUp;
  // A record with an unknown state changes nothing, not even its slot's on flag.
  if (!known) return;
  // Records at index 16 and above are only logged, never stored.
  if (index >= kSlotCount) {
    logOutOfRange(record.state, index);
    return;
  }
  TouchTestSlot& slot = fTouchSlots[static_cast<std::size_t>(index)];
  slot.x = record.x;
  slot.y = record.y;
  // An UP still records its position, but turns the slot off.
  slot.on = record.state != TouchRecord::kUp;
  if (record.state == TouchRecord::kDown) {
    ++slot.count;
    ++fTouchCount;
    fLastTouchX = record.x;
    fLastTouchY = record.y;
  }
}

int CTouchTest::addPointLog(const TouchRecord& record) {
  const TouchTestPoint point{record.x, record.y, record.state};
  // A down restarts the log at entry 0; older entries beyond the new ones stay on screen until
  // overwritten.
  if (record.state == TouchRecord::kDown) {
    fPointLog[0] = point;
    g_pointLogIndex = 1;
  } else if (g_pointLogIndex != 0) {
    fPointLog[static_cast<std::size_t>(g_pointLogIndex)] = point;
    // After entry 49 the index returns to 0, which, by the check above, holds off moves and ups
    // until the next down.
    g_pointLogIndex = (g_pointLogIndex + 1) % kPointLogLength;
  }
  return 0;
}

}  // namespace userInterface::touchTest
