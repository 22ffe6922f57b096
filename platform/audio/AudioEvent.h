// The auto-reset event behind the Win32 event handle: the device sets it, the render thread waits on it. Several
// sets before a wait count as one. Timed waits run on the kit's clock, so a test whose virtual clock stands still
// never sees a wait run out, and a virtual device that advances the clock one period per tick ends it on time.
// Reference counted: the handle's owner and every device the handle was given to each hold one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/audio/AudioTypes.h"

class AudioEvent {
 public:
  // Any thread, now. One reference for the caller; never null.
  static AudioEvent* create();

  // Any thread, now. A further reference; the last release deletes the event.
  void retain();
  void release();

  // Any thread, now. Wakes one waiter, or the next one to wait.
  void set();
  // Any thread, blocks. WAIT_OBJECT_0 once set (and resets it), WAIT_TIMEOUT after timeoutMilliseconds on the kit
  // clock (INFINITE: none).
  DWORD wait(DWORD timeoutMilliseconds);
  // Any thread, now. Wakes the waiters without setting the event, so that they look at the clock again.
  void wakeWaiters();
  // Any thread, now. A thread is blocked in wait and the event is not set: the waiter can only go on after the
  // next set.
  bool hasBlockedWaiter();

 private:
  AudioEvent() = default;
  static std::int64_t clockMicros();

  std::mutex fMutex;
  std::condition_variable fChanged;
  bool fSignalled = false;
  int fWaiters = 0;
  int fReferences = 1;
};
