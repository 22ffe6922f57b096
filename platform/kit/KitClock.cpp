#include "platform/kit/KitClock.h"

#include <chrono>
#include <thread>

namespace kit {

namespace {
// Far above the -10000 and -1000 markers the game keeps in its time fields, and far from wrapping an int.
constexpr std::int64_t kOriginMicros = 10'000'000LL * 1000;

std::int64_t steadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

KitClock& KitClock::instance() {
  static KitClock clock;
  return clock;
}

KitClock::KitClock() : fRealOrigin(steadyMicros()) {}

std::int64_t KitClock::realNowMicros() const { return steadyMicros() - fRealOrigin + kOriginMicros; }

std::int64_t KitClock::nowMicros() {
  const KitTimeSource* source = fSource.load(std::memory_order_acquire);
  return source != nullptr ? source->nowMicros() : realNowMicros();
}

void KitClock::sleepUntilMicros(std::int64_t deadline) {
  if (const KitTimeSource* source = fSource.load(std::memory_order_acquire)) {
    source->sleepUntilMicros(deadline);
    return;
  }
  std::int64_t remaining = deadline - realNowMicros();
  if (remaining > 0) std::this_thread::sleep_for(std::chrono::microseconds(remaining));
}

void KitClock::sleepUntilMicrosOrWoken(std::int64_t deadline, std::uint64_t seenWakes) {
  if (const KitTimeSource* source = fSource.load(std::memory_order_acquire)) {
    source->sleepUntilMicrosOrWoken(deadline, seenWakes);
    return;
  }
  std::unique_lock lock(fMutex);
  const auto at =
      std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline - kOriginMicros + fRealOrigin));
  fWoken.wait_until(lock, at, [&] { return fWakes != seenWakes; });
}

void KitClock::wakeSleepers() {
  {
    std::lock_guard lock(fMutex);
    ++fWakes;
    fWoken.notify_all();
  }
  if (const KitTimeSource* source = fSource.load(std::memory_order_acquire)) source->wakeSleepers();
}

std::uint64_t KitClock::wakeCount() {
  std::lock_guard lock(fMutex);
  return fWakes;
}

void KitClock::setTimeSource(const KitTimeSource* source) { fSource.store(source, std::memory_order_release); }

}  // namespace kit
