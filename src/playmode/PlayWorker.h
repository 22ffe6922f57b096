// One play thread (display, judge or auto player): owns the thread and the worker's stop and end flags, runs the
// worker's loop on it and sets the end flags when the loop returns. The play driver starts it, asks it to stop under
// the worker's mutex and joins it, all on the main thread. The judge and the auto player loop through tickEvery:
// wait for the play clock, then the worker's tick(now) at a fixed interval; the display sets the clock itself.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "playmode/PlayWorkerSignals.h"

namespace playmode {

class PlayWorker {
 public:
  // What one tick decided.
  enum class TickStep { kGoOn, kStopped, kFailed };
  using Loop = std::function<int()>;
  using Tick = std::function<TickStep(std::int32_t now)>;

  // signals: the worker's flags; mutex: the worker's own, which its ticks hold; loop: the thread's body, 1 when it
  // ended as asked (or the play ended), 0 when it failed.
  PlayWorker(PlayWorkerSignals signals, std::recursive_mutex& mutex, Loop loop);
  PlayWorker(const PlayWorker&) = delete;
  PlayWorker& operator=(const PlayWorker&) = delete;

  // Main thread: arms the flags and starts the thread. A thread that cannot be made is logged and counts as a
  // failed loop.
  void start();
  // Main thread: sets the stop request while holding the worker's mutex, so it never falls inside a tick.
  void requestStop();
  // Main thread: waits without limit for the thread to end. Nothing when it was not started.
  void join();
  bool joinable() const { return fThread.joinable(); }

  // The worker's thread, inside a tick (under the worker's mutex): the driver asked the loop to stop.
  bool stopRequested() const { return fSignals.stopRequested.load(); }
  // The worker's thread: waits in 10 ms steps until the play clock is set, then calls tick with the kit's
  // millisecond time every `milliseconds` until it stops (1) or fails (0). 1 at once when the stop request comes
  // before the clock.
  int tickEvery(int milliseconds, const Tick& tick) const;

 private:
  void threadMain();

  PlayWorkerSignals fSignals;
  std::recursive_mutex& fMutex;
  Loop fLoop;
  std::thread fThread;
};

}  // namespace playmode
