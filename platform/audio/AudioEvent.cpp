/*
 * Implements the auto-reset event. set() raises a flag and wakes every waiter, and the first
 * waiter to see the flag clears it, so several sets count as one. A timed wait that reaches its
 * deadline on the kit clock asks the source to look at its device, then takes any signal that look
 * produced.
 */
#include "platform/audio/AudioEvent.h"

#include <chrono>
#include <limits>
#include <utility>

#include "platform/kit/KitClock.h"

AudioEvent* AudioEvent::create() { return new AudioEvent(); }

void AudioEvent::retain() {
  std::lock_guard lock(fMutex);
  ++fReferences;
}

// The count is checked under the lock, but the delete happens only after the lock is released,
// because the mutex belongs to this object.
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

void AudioEvent::setSource(Source* source) {
  std::lock_guard lock(fSourceMutex);
  fSource = source;
}

void AudioEvent::forgetSource(Source* source) {
  std::lock_guard lock(fSourceMutex);
  if (fSource == source) {
    fSource = nullptr;
  }
}

void AudioEvent::set() {
  std::lock_guard lock(fMutex);
  fSignalled = true;
  fChanged.notify_all();
}

std::int64_t AudioEvent::clockMicros() { return kit::KitClock::instance().nowMicros(); }

DWORD AudioEvent::wait(DWORD timeoutMilliseconds) {
  if (waitUntilSetOrDeadline(timeoutMilliseconds)) {
    return WAIT_OBJECT_0;
  }
  // A set from the source's look, or from any thread meanwhile, is still taken here and reported
  // as WAIT_OBJECT_0.
  lookAtSource();
  return takeSignal() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// True once set (and reset); false at the deadline.
bool AudioEvent::waitUntilSetOrDeadline(DWORD timeoutMilliseconds) {
  std::unique_lock lock(fMutex);
  ++fWaiters;
  ++fWaitsBegun;
  const bool bounded = timeoutMilliseconds != INFINITE;
  // A 10 ms timeout read at 5,000,000 µs gives a deadline of 5,010,000 µs.
  const std::int64_t deadline = bounded ? clockMicros() + std::int64_t{timeoutMilliseconds} * 1000 : 0;
  bool set = true;
  while (!fSignalled) {
    if (!bounded) {
      fChanged.wait(lock);
      continue;
    }
    const std::int64_t remaining = deadline - clockMicros();
    if (remaining <= 0) {
      set = false;
      break;
    }
    // On a real clock this sleeps to the deadline; on a virtual one the device's tick wakes it to look again.
    fChanged.wait_for(lock, std::chrono::microseconds(remaining));
  }
  if (set) {
    // Only this waiter consumes the set; other waiters woken by notify_all find the flag cleared
    // and wait again.
    fSignalled = false;
  }
  --fWaiters;
  return set;
}

void AudioEvent::lookAtSource() {
  // The look runs without fMutex, so the source may call set().
  std::lock_guard lock(fSourceMutex);
  if (fSource != nullptr) {
    fSource->lookBeforeTimeout();
  }
}

bool AudioEvent::takeSignal() {
  std::lock_guard lock(fMutex);
  return std::exchange(fSignalled, false);
}

void AudioEvent::wakeWaiters() {
  std::lock_guard lock(fMutex);
  fChanged.notify_all();
}

bool AudioEvent::hasBlockedWaiter() {
  std::lock_guard lock(fMutex);
  return fWaiters > 0 && !fSignalled;
}

std::uint64_t AudioEvent::waitsBegun() {
  std::lock_guard lock(fMutex);
  return fWaitsBegun;
}
