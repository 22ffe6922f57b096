// The computer player of the sides that no person plays. Its thread runs beside the judge's for the whole play,
// ticking every 5 ms under its own mutex.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>

namespace playmode {

class CDisplay;

class CAutoPlayer {
 public:
  // What one tick of the auto-player thread decided.
  enum class TickStep { kGoOn, kStopped };

  static CAutoPlayer& getInstance();

  // Once at start-up. 0.
  int initialize();
  // Per play, after the notes are built. 0.
  int prepare();
  // The auto-player thread's entry.
  static int threadMain(CAutoPlayer* autoPlayer);
  // Waits for the play clock, then ticks every 5 ms until the stop request. 1 stopped on request, 0 failed.
  int run();
  // One tick at the kit's millisecond `now`, under the auto player's mutex.
  TickStep tick(std::int32_t now);

  std::recursive_mutex fMutex;  // taken around every tick; the driver takes it to request the stop
  std::thread fThread;

 private:
  CAutoPlayer() = default;

  CDisplay* fDisplay = nullptr;
};

}  // namespace playmode
