#include "platform/kit/KitClock.h"

#include <chrono>
#include <thread>

namespace kit {

namespace {
// Far above the -10000 and -1000 markers the game keeps in its time fields, and far from wrapping an int.
constexpr std::int64_t kOriginMicros = 10'000'000LL * 1000;
// Real time a main-thread wait on an auto-advancing virtual clock leaves to the other threads before time jumps.
constexpr std::int64_t kAutoAdvanceGraceMicros = 50;

std::int64_t steadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

KitClock& KitClock::instance() {
  static KitClock clock;
  return clock;
}

KitClock::KitClock() : fVirtualNow(kOriginMicros), fRealOrigin(steadyMicros()) {}

std::int64_t KitClock::realNow() const { return steadyMicros() - fRealOrigin + kOriginMicros; }

std::int64_t KitClock::nowMicros() {
  std::lock_guard lock(fMutex);
  return fVirtual ? fVirtualNow : realNow();
}

void KitClock::sleepUntilMicros(std::int64_t deadline) {
  std::unique_lock lock(fMutex);
  if (!fVirtual) {
    lock.unlock();
    std::int64_t remaining = deadline - nowMicros();
    if (remaining > 0) std::this_thread::sleep_for(std::chrono::microseconds(remaining));
    return;
  }
  if (fAutoAdvance && fVirtualNow < deadline) {
    fVirtualNow = deadline;
    fAdvanced.notify_all();
    return;
  }
  fAdvanced.wait(lock, [&] { return !fVirtual || fVirtualNow >= deadline; });
}

void KitClock::sleepUntilMicrosOrWoken(std::int64_t deadline, std::uint64_t seenWakes) {
  std::unique_lock lock(fMutex);
  const auto woken = [&] { return fWakes != seenWakes; };
  if (!fVirtual) {
    const auto at =
        std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline - kOriginMicros + fRealOrigin));
    fAdvanced.wait_until(lock, at, woken);
    return;
  }
  if (woken()) return;
  if (fAutoAdvance && fVirtualNow < deadline) {
    // The main thread's waits poll other threads' progress (a music being readied, say). Time jumps only after a
    // moment of real time, so that such a poll cannot run through its whole timeout before the thread it waits
    // for has even been scheduled.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::microseconds(kAutoAdvanceGraceMicros));
    lock.lock();
    if (fAutoAdvance && fVirtualNow < deadline && !woken()) {
      fVirtualNow = deadline;
      fAdvanced.notify_all();
    }
    return;
  }
  fAdvanced.wait(lock, [&] { return woken() || !fVirtual || fVirtualNow >= deadline; });
}

void KitClock::wakeSleepers() {
  std::lock_guard lock(fMutex);
  ++fWakes;
  fAdvanced.notify_all();
}

std::uint64_t KitClock::wakeCount() {
  std::lock_guard lock(fMutex);
  return fWakes;
}

void KitClock::useVirtual(bool on) {
  std::lock_guard lock(fMutex);
  if (on && !fVirtual) fVirtualNow = realNow();
  fVirtual = on;
  fAdvanced.notify_all();
}

void KitClock::setAutoAdvance(bool on) {
  std::lock_guard lock(fMutex);
  fAutoAdvance = on;
  fAdvanced.notify_all();
}

void KitClock::advanceMicros(std::int64_t micros) {
  std::lock_guard lock(fMutex);
  fVirtualNow += micros;
  fAdvanced.notify_all();
}

}  // namespace kit
