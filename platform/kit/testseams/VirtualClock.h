// The tests' virtual clock: it moves only when a test advances it, or by itself to each deadline a waiter asks for
// when auto-advance is on. While on, it is the kit clock's time source.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kit {

class VirtualClock {
 public:
  static VirtualClock& instance();

  // Any thread. On: starts at the real time of the moment and serves every kit clock read and wait; off: real time
  // again, and every virtual wait in progress ends.
  void use(bool on);
  void setAutoAdvance(bool on);
  void advanceMicros(std::int64_t micros);
  // Any thread. How many waits on the virtual clock have begun (each one after its waiter looked at what it waits
  // for), and a real-time-bounded wait for the next: a test steps a waiting thread in lock-step with the clock.
  std::uint64_t waitsBegun();
  bool awaitWaitsBegun(std::uint64_t atLeast, std::int64_t realTimeoutMicros);

 private:
  VirtualClock() = default;
  std::int64_t nowMicros();
  void sleepUntilMicros(std::int64_t deadline);
  void sleepUntilMicrosOrWoken(std::int64_t deadline, std::uint64_t seenWakes);
  void wakeSleepers();
  void noteWaitBegun();

  std::mutex fMutex;
  std::condition_variable fAdvanced;
  bool fOn = false;
  bool fAutoAdvance = false;
  std::int64_t fNowMicros = 0;
  std::uint64_t fWaitsBegun = 0;
};

}  // namespace kit
