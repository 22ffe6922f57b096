#include "platform/kit/testseams/VirtualClock.h"

#include <chrono>
#include <thread>

#include "platform/kit/KitClock.h"

namespace kit {

namespace {
// Real time a main-thread wait on an auto-advancing virtual clock leaves to the other threads before time jumps.
constexpr std::int64_t kAutoAdvanceGraceMicros = 50;
}  // namespace

VirtualClock& VirtualClock::instance() {
  static VirtualClock clock;
  return clock;
}

void VirtualClock::use(bool on) {
  static constexpr KitTimeSource kSource{
      [] { return instance().nowMicros(); },
      [](std::int64_t deadline) { instance().sleepUntilMicros(deadline); },
      [](std::int64_t deadline, std::uint64_t seenWakes) { instance().sleepUntilMicrosOrWoken(deadline, seenWakes); },
      [] { instance().wakeSleepers(); }};
  // Installed only once its time is set; its waits end only after it is no longer installed.
  if (!on) KitClock::instance().setTimeSource(nullptr);
  {
    std::lock_guard lock(fMutex);
    if (on && !fOn) fNowMicros = KitClock::instance().realNowMicros();
    fOn = on;
    fAdvanced.notify_all();
  }
  if (on) KitClock::instance().setTimeSource(&kSource);
}

void VirtualClock::setAutoAdvance(bool on) {
  std::lock_guard lock(fMutex);
  fAutoAdvance = on;
  fAdvanced.notify_all();
}

void VirtualClock::advanceMicros(std::int64_t micros) {
  std::lock_guard lock(fMutex);
  fNowMicros += micros;
  fAdvanced.notify_all();
}

std::uint64_t VirtualClock::waitsBegun() {
  std::lock_guard lock(fMutex);
  return fWaitsBegun;
}

bool VirtualClock::awaitWaitsBegun(std::uint64_t atLeast, std::int64_t realTimeoutMicros) {
  std::unique_lock lock(fMutex);
  return fAdvanced.wait_for(lock, std::chrono::microseconds(realTimeoutMicros),
                            [&] { return fWaitsBegun >= atLeast; });
}

void VirtualClock::noteWaitBegun() {
  ++fWaitsBegun;
  fAdvanced.notify_all();
}

std::int64_t VirtualClock::nowMicros() {
  std::lock_guard lock(fMutex);
  return fNowMicros;
}

void VirtualClock::sleepUntilMicros(std::int64_t deadline) {
  std::unique_lock lock(fMutex);
  noteWaitBegun();
  if (fAutoAdvance && fNowMicros < deadline) {
    fNowMicros = deadline;
    fAdvanced.notify_all();
    return;
  }
  // A waiter already asleep when the clock starts advancing by itself is moved to its deadline too.
  fAdvanced.wait(lock, [&] { return !fOn || fAutoAdvance || fNowMicros >= deadline; });
  if (fOn && fNowMicros < deadline) {
    fNowMicros = deadline;
    fAdvanced.notify_all();
  }
}

void VirtualClock::sleepUntilMicrosOrWoken(std::int64_t deadline, std::uint64_t seenWakes) {
  std::unique_lock lock(fMutex);
  noteWaitBegun();
  // The kit counts the wakes; it calls wakeSleepers after each, which takes this lock, so none is missed.
  const auto woken = [&] { return KitClock::instance().wakeCount() != seenWakes; };
  if (woken()) return;
  if (fAutoAdvance && fNowMicros < deadline) {
    // The main thread's waits poll other threads' progress (a music being readied, say). Time jumps only after a
    // moment of real time, so that such a poll cannot run through its whole timeout before the thread it waits
    // for has even been scheduled.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::microseconds(kAutoAdvanceGraceMicros));
    lock.lock();
    if (fAutoAdvance && fNowMicros < deadline && !woken()) {
      fNowMicros = deadline;
      fAdvanced.notify_all();
    }
    return;
  }
  fAdvanced.wait(lock, [&] { return woken() || !fOn || fNowMicros >= deadline; });
}

void VirtualClock::wakeSleepers() {
  std::lock_guard lock(fMutex);
  fAdvanced.notify_all();
}

}  // namespace kit
