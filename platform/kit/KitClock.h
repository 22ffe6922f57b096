// The kit's clock: monotonic microseconds whose origin puts the first millisecond value near 10 000 000, or another
// time source installed through it (the tests' virtual clock). Every timed wait of the kit sleeps on this clock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/kit/KitProbes.h"

namespace kit {

class KitClock {
 public:
  static KitClock& instance();

  std::int64_t nowMicros();
  // Blocks until the clock reaches `deadline`.
  void sleepUntilMicros(std::int64_t deadline);
  // Like sleepUntilMicros, but also returns once wakeSleepers was called after `wakeCount()` gave `seenWakes`.
  void sleepUntilMicrosOrWoken(std::int64_t deadline, std::uint64_t seenWakes);
  // Any thread: ends every sleepUntilMicrosOrWoken in progress (something arrived that its sleeper must handle).
  void wakeSleepers();
  std::uint64_t wakeCount();

  // Any thread. Real time on the clock's origin, whatever source is installed.
  std::int64_t realNowMicros() const;
  // Any thread. `source` (which must outlive its use) replaces real time; null brings real time back.
  void setTimeSource(const KitTimeSource* source);

 private:
  KitClock();

  std::mutex fMutex;
  std::condition_variable fWoken;
  std::uint64_t fWakes = 0;
  std::int64_t fRealOrigin = 0;
  std::atomic<const KitTimeSource*> fSource{nullptr};
};

}  // namespace kit
