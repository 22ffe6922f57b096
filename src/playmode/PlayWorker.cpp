/*
 * Runs a worker's loop on its own thread and turns the loop's return value into the worker's end
 * flags; tickEvery is the shared loop that waits for the clock and then ticks at a fixed rate.
 */
#include "playmode/PlayWorker.h"

#include <system_error>

#include "platform/kit/KitInput.h"
#include "playmode/SharedPlayState.h"
#include "utility/DebugLog.h"
#include "utility/ScopedMutexLock.h"

namespace playmode {

namespace {
constexpr int kClockPollMilliseconds = 10;
}  // namespace

PlayWorker::PlayWorker(PlayWorkerSignals signals, std::recursive_mutex& mutex, Loop loop)
    : fSignals(signals), fMutex(mutex), fLoop(std::move(loop)) {}

void PlayWorker::start() {
  // The flags are armed before the thread is made, so arm can never overwrite a finish that the
  // new thread has already set.
  fSignals.arm();
  try {
    fThread = std::thread(&PlayWorker::threadMain, this);
  } catch (const std::system_error& e) {
    LOG_WRN("cannot start a play thread: %s", e.what());
    // There is no thread to join; the worker now reads as ended and failed, so threads waiting for
    // the play clock give up.
    fSignals.finish(0);
  }
}

void PlayWorker::requestStop() {
  ScopedMutexLock lock(fMutex);
  fSignals.stopRequested = true;
}

void PlayWorker::join() {
  if (fThread.joinable()) {
    fThread.join();
  }
}

void PlayWorker::threadMain() { fSignals.finish(fLoop()); }

int PlayWorker::tickEvery(int milliseconds, const Tick& tick) const {
  while (!g_sharedPlayState.clockSet()) {
    if (stopRequested()) {
      return 1;
    }
    WaitMilliseconds(kClockPollMilliseconds);
  }
  for (;;) {
    switch (tick(GetNowMilliseconds())) {
      case TickStep::kGoOn:
        break;
      case TickStep::kStopped:
        return 1;
      case TickStep::kFailed:
        return 0;
    }
    WaitMilliseconds(milliseconds);
  }
}

}  // namespace playmode
