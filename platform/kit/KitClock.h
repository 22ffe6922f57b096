// The kit's clock: monotonic microseconds whose origin puts the first millisecond value near 10 000 000, or a
// virtual clock that tests advance. Every timed wait of the kit sleeps on this clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kit {

class KitClock {
 public:
  static KitClock& instance();

  std::int64_t nowMicros();
  // Blocks until the clock reaches `deadline` (virtual: until a test advances it there, or at once with auto-advance).
  void sleepUntilMicros(std::int64_t deadline);
  // Like sleepUntilMicros, but also returns once wakeSleepers was called after `wakeCount()` gave `seenWakes`.
  // With auto-advance the clock jumps to the deadline only after a moment (50 us) of real time.
  void sleepUntilMicrosOrWoken(std::int64_t deadline, std::uint64_t seenWakes);
  // Any thread: ends every sleepUntilMicrosOrWoken in progress (something arrived that its sleeper must handle).
  void wakeSleepers();
  std::uint64_t wakeCount();

  // Test seams.
  void useVirtual(bool on);
  void setAutoAdvance(bool on);
  void advanceMicros(std::int64_t micros);

 private:
  KitClock();
  std::int64_t realNow() const;

  std::mutex fMutex;
  std::condition_variable fAdvanced;
  std::uint64_t fWakes = 0;
  bool fVirtual = false;
  bool fAutoAdvance = false;
  std::int64_t fVirtualNow = 0;
  std::int64_t fRealOrigin = 0;
};

}  // namespace kit
