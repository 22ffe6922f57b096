// The computer player of the sides that no person plays. Its thread runs beside the judge's for the whole play,
// ticking every 5 ms under its own mutex once the play clock is set.
#pragma once

#include <cstdint>
#include <mutex>

#include "playmode/PlayWorker.h"

namespace playmode {

class CAutoPlayer {
 public:
  using TickStep = PlayWorker::TickStep;

  static CAutoPlayer& getInstance();

  // Once at start-up. 0.
  int initialize();
  // Per play, after the notes are built. 0.
  int prepare();
  // The auto-player thread's loop: waits for the play clock, then ticks every 5 ms until the stop request. 1 stopped
  // on request, 0 failed.
  int run();
  // One tick at the kit's millisecond `now`, under the auto player's mutex.
  TickStep tick(std::int32_t now);

  std::recursive_mutex fMutex;  // taken around every tick; the driver takes it to request the stop
  PlayWorker fWorker{autoPlayerSignals(), fMutex, [this] { return run(); }};

 private:
  CAutoPlayer() = default;
};

}  // namespace playmode
