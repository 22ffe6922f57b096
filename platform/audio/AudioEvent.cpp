#include "platform/audio/AudioEvent.h"

#include <chrono>
#include <limits>

#include "platform/kit/KitClock.h"

AudioEvent* AudioEvent::create() { return new AudioEvent(); }

void AudioEvent::retain() {
  std::lock_guard lock(fMutex);
  ++fReferences;
}

void AudioEvent::release() {
  bool last = false;
  {
    std::lock_guard lock(fMutex);
    last = --fReferences == 0;
  }
  if (last) {
    delete this;
  }
}

void AudioEvent::set() {
  std::lock_guard lock(fMutex);
  fSignalled = true;
  fChanged.notify_all();
}

std::int64_t AudioEvent::clockMicros() { return kit::KitClock::instance().nowMicros(); }

DWORD AudioEvent::wait(DWORD timeoutMilliseconds) {
  std::unique_lock lock(fMutex);
  ++fWaiters;
  const bool bounded = timeoutMilliseconds != INFINITE;
  const std::int64_t deadline = bounded ? clockMicros() + std::int64_t{timeoutMilliseconds} * 1000 : 0;
  DWORD result = WAIT_OBJECT_0;
  while (!fSignalled) {
    if (!bounded) {
      fChanged.wait(lock);
      continue;
    }
    const std::int64_t remaining = deadline - clockMicros();
    if (remaining <= 0) {
      result = WAIT_TIMEOUT;
      break;
    }
    // On a real clock this sleeps to the deadline; on a virtual one the device's tick wakes it to look again.
    fChanged.wait_for(lock, std::chrono::microseconds(remaining));
  }
  if (result == WAIT_OBJECT_0) {
    fSignalled = false;
  }
  --fWaiters;
  return result;
}

void AudioEvent::wakeWaiters() {
  std::lock_guard lock(fMutex);
  fChanged.notify_all();
}

bool AudioEvent::hasBlockedWaiter() {
  std::lock_guard lock(fMutex);
  return fWaiters > 0 && !fSignalled;
}
