// The touch test screen: a diagnostic of the touch panel. It takes the touch reader's raw batches (not the input
// transmitter's slots) and shows, as plain text lines at window pixel positions, the notification rate, the counters,
// the state of the first 16 touch points and a log of the first point of recent batches. Esc returns to the title.
//
// Threads: everything runs on the main thread; the batches arrive inside the screen's own message pump, so the
// screen needs no lock.
#pragma once

#include <array>
#include <cstdint>

#include "TouchRecord.h"
#include "utility/KeyReleaseLatch.h"

namespace userInterface::touchTest {

// One touch point by its index in the batch. Window client pixels.
struct TouchTestSlot {
  std::int32_t x = -1;
  std::int32_t y = -1;
  bool on = false;
  std::int32_t count = 0;  // downs seen at this index
};

// The first record of one batch.
struct TouchTestPoint {
  std::int32_t x = -1;
  std::int32_t y = -1;
  std::int32_t state = 0;  // 1 down, 2 move, 4 up
};

// Where the next batch's first record goes in the point log; process-wide and never reset by the screen.
extern std::int32_t g_pointLogIndex;

class CTouchTest {
 public:
  static constexpr int kSlotCount = 16;
  static constexpr int kPointLogLength = 50;
  static constexpr int kMaxTouchesShown = 32;  // cap of the platform's maximum contact count

  // The program's screen, built during static initialisation (the touch reader publishes it).
  static CTouchTest& getInstance();
  // A screen of its own (tests, benchmarks); the program uses getInstance().
  CTouchTest();
  ~CTouchTest();
  CTouchTest(const CTouchTest&) = delete;
  CTouchTest& operator=(const CTouchTest&) = delete;

  // Main thread. Runs until Esc, seen up since the screen was entered, or until the window closes. 0: the title
  // screen follows.
  int execute();
  // Main thread, one pass of the screen's loop: clears and draws every line, logs the maximum contact count; then
  // false, not presented, when Esc ends the screen, else presents (blocks until the next refresh) and true.
  bool frame();
  // Main thread, inside the message pump: one batch of `count` records from the touch reader, which calls it only
  // while fActive is set. Positions in window client pixels. Always 0.
  int onTouch(TouchRecord* records, int count);
  // The first record of a batch into the point log. 0.
  int addPointLog(const TouchRecord& record);

  bool fActive = false;  // true while execute runs

 private:
  void takeRecord(int index, const TouchRecord& record);
  void drawCounters(int maxTouches) const;
  void drawSlots() const;
  void drawPointLog() const;

  std::array<TouchTestSlot, kSlotCount> fTouchSlots{};
  std::array<TouchTestPoint, kPointLogLength> fPointLog{};
  std::int64_t fPrevNotifyTime = -1000;  // microseconds; the two stamps start 1 us apart
  std::int64_t fLastNotifyTime = -999;
  std::int32_t fNotifyCount = 0;
  std::int32_t fTouchCount = 0;
  std::int32_t fLastTouchX = -1;
  std::int32_t fLastTouchY = -1;
  unsigned int fTextColour;
  KeyReleaseLatch fEscape;
};

}  // namespace userInterface::touchTest
