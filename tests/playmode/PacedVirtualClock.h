// The kit's clock made virtual and moved by a thread of its own, 1 ms for every 200 us of real time, so that the
// play's threads run a whole play several times faster than real time but in their usual order; every wait of the
// kit sleeps on this clock. Stops (and gives the kit its real clock back) at the end of the scope. Under
// ThreadSanitizer, which slows every thread many times over, the clock keeps real time, so that the judge and the
// auto player still keep up with it on a loaded machine.
#pragma once

#include <atomic>
#include <thread>

#include "platform/kit/testseams/KitTestSeams.h"

class PacedVirtualClock {
 public:
  PacedVirtualClock() {
    KitTestUseVirtualClock(true);
    KitTestSetClockAutoAdvance(false);
    fThread = std::thread([this] {
      while (!fStop) {
        KitTestAdvanceClock(1);
        std::this_thread::sleep_for(std::chrono::microseconds(kRealMicrosecondsPerMillisecond));
      }
    });
  }
  ~PacedVirtualClock() {
    fStop = true;
    fThread.join();
    KitTestUseVirtualClock(false);
  }
  PacedVirtualClock(const PacedVirtualClock&) = delete;
  PacedVirtualClock& operator=(const PacedVirtualClock&) = delete;

 private:
#if defined(__SANITIZE_THREAD__)
  static constexpr int kRealMicrosecondsPerMillisecond = 1000;
#else
  static constexpr int kRealMicrosecondsPerMillisecond = 200;
#endif

  std::atomic<bool> fStop{false};
  std::thread fThread;
};
