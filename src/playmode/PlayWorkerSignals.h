// How the play driver and its three worker threads (display, judge, auto player) tell each other to stop and that
// they have ended. Each stop flag is written by the driver while it holds its worker's mutex; each finished flag is
// written only by its worker; the succeeded flags are read only after the joins.
#pragma once

#include <atomic>
#include <cstdint>

namespace playmode {

// Set at program start, so that nothing (the touch reader above all) sees a play running before the first one.
extern std::atomic<bool> g_displayStopRequested;
extern std::atomic<bool> g_displayFinished;
extern std::atomic<std::int32_t> g_displaySucceeded;  // 1 until the display loop returned 0
extern std::atomic<bool> g_judgeStopRequested;
extern std::atomic<bool> g_judgeFinished;
extern std::atomic<std::int32_t> g_judgeSucceeded;
extern std::atomic<bool> g_autoPlayerStopRequested;
extern std::atomic<bool> g_autoPlayerFinished;
extern std::atomic<std::int32_t> g_autoPlayerSucceeded;

// The three flags of one worker.
struct PlayWorkerSignals {
  std::atomic<bool>& stopRequested;
  std::atomic<bool>& finished;
  std::atomic<std::int32_t>& succeeded;

  // Before the worker's thread starts: not stopped, not finished, not failed.
  void arm() const;
  // The end of a worker thread: finished, and failed when its loop returned 0.
  void finish(int loopResult) const;
  // The worker's loop has been asked to stop, or its own thread has ended.
  bool ended() const { return stopRequested.load() || finished.load(); }
};

PlayWorkerSignals displaySignals();
PlayWorkerSignals judgeSignals();
PlayWorkerSignals autoPlayerSignals();

// Any worker's loop was asked to stop or has ended: a thread that waits for the play clock gives up then.
bool anyPlayWorkerEnded();

}  // namespace playmode
