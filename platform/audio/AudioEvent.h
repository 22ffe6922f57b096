// The auto-reset event behind the Win32 event handle: the device sets it, the render thread waits on it. Several
// sets before a wait count as one. Timed waits run on the kit's clock, so a test whose virtual clock stands still
// never sees a wait run out, and a virtual device that advances the clock one period per tick ends it on time.
// A device whose own thread sets the event (its source) may be held up together with the waiter (a loaded machine
// holds every thread of the process, where Windows' audio service would signal regardless): a timed wait that runs
// out first has the source look at its device, on the waiting thread, so that a device that is ready is signalled
// by whichever of the two threads runs first.
// Reference counted: the handle's owner and every device the handle was given to each hold one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/audio/AudioTypes.h"

class AudioEvent {
 public:
  // What sets the event from a thread of its own.
  class Source {
   public:
    // On a waiting thread whose timed wait ran out, without the event's lock: looks at the device and sets the event
    // when the device is ready for the waiter (or failed).
    virtual void lookBeforeTimeout() = 0;

   protected:
    ~Source() = default;
  };

  // Any thread, now. One reference for the caller; never null.
  static AudioEvent* create();

  // Any thread, now. A further reference; the last release deletes the event.
  void retain();
  void release();

  // Any thread, holding no lock a source's look takes. Blocks while a look is under way. The source from now on
  // (null: none); forgetSource lets `source` go if it is the one set.
  void setSource(Source* source);
  void forgetSource(Source* source);

  // Any thread, now. Wakes one waiter, or the next one to wait.
  void set();
  // Any thread, blocks. WAIT_OBJECT_0 once set (and resets it), WAIT_TIMEOUT after timeoutMilliseconds on the kit
  // clock (INFINITE: none) and a look of the source that did not set it.
  DWORD wait(DWORD timeoutMilliseconds);
  // Any thread, now. Wakes the waiters without setting the event, so that they look at the clock again.
  void wakeWaiters();
  // Any thread, now. A thread is blocked in wait and the event is not set: the waiter can only go on after the
  // next set.
  bool hasBlockedWaiter();
  // Any thread, now. The waits begun so far: a waiter blocked in a wait begun after a count read before has looked
  // at the clock since.
  std::uint64_t waitsBegun();

 private:
  AudioEvent() = default;
  static std::int64_t clockMicros();
  bool waitUntilSetOrDeadline(DWORD timeoutMilliseconds);
  void lookAtSource();
  bool takeSignal();

  std::mutex fMutex;
  std::condition_variable fChanged;
  bool fSignalled = false;
  int fWaiters = 0;
  std::uint64_t fWaitsBegun = 0;
  int fReferences = 1;
  std::mutex fSourceMutex;  // held around a look, so that a source is let go only between looks
  Source* fSource = nullptr;
};
