/*
 * Holds the three workers' flag sets as globals and hands out bundles of references to them; each
 * bundle is armed before its thread starts and finished when its loop returns.
 */
#include "playmode/PlayWorkerSignals.h"

namespace playmode {

std::atomic<bool> g_displayStopRequested{true};
std::atomic<bool> g_displayFinished{true};
std::atomic<std::int32_t> g_displaySucceeded{1};
std::atomic<bool> g_judgeStopRequested{true};
std::atomic<bool> g_judgeFinished{true};
std::atomic<std::int32_t> g_judgeSucceeded{1};
std::atomic<bool> g_autoPlayerStopRequested{true};
std::atomic<bool> g_autoPlayerFinished{true};
std::atomic<std::int32_t> g_autoPlayerSucceeded{1};

void PlayWorkerSignals::arm() const {
  stopRequested = false;
  finished = false;
  succeeded = 1;
}

void PlayWorkerSignals::finish(int loopResult) const {
  finished = true;
  // Only a failure is written here; otherwise succeeded keeps the 1 that arm set.
  if (loopResult == 0) {
    succeeded = 0;
  }
}

PlayWorkerSignals displaySignals() { return {g_displayStopRequested, g_displayFinished, g_displaySucceeded}; }

PlayWorkerSignals judgeSignals() { return {g_judgeStopRequested, g_judgeFinished, g_judgeSucceeded}; }

PlayWorkerSignals autoPlayerSignals() {
  return {g_autoPlayerStopRequested, g_autoPlayerFinished, g_autoPlayerSucceeded};
}

bool anyPlayWorkerEnded() {
  // Uses ended(), so a stop request counts even before the worker's thread has returned.
  return displaySignals().ended() || judgeSignals().ended() || autoPlayerSignals().ended();
}

}  // namespace playmode
