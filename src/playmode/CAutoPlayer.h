// The computer player of the sides that no person plays: player 2 always, player 1 when the AUTO setting is on.
// It decides no judgement itself. Before the play it gives every note of an automatic side a planned hit time, so
// that the side ends with a mix of JUST, GREAT, GOOD and MISS that fits its level (AUTO1PLV, AUTO2PLV); during the
// play its thread turns due notes into touch-downs at the notes' current positions, each followed at once by a long
// flick, and hands both batches to the judge as the touch reader hands real touches.
//
// Threads: prepare runs on the main thread before the play's threads start. The auto-player thread ticks every
// 5 ms once the play clock is set, each tick under the auto player's mutex and calling the judge, which takes its
// own mutex inside (lock order: the auto player's, then the judge's). The driver takes the auto player's mutex only
// to request the stop. Note positions, states and the active ranges are read whole while the display moves them.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "TouchRecord.h"
#include "playmode/PlayWorker.h"

namespace playmode {

class CObjProductor;
namespace judge {
class CJudge;
}
namespace object {
class CObject;
}

class CAutoPlayer {
 public:
  using TickStep = PlayWorker::TickStep;
  static constexpr std::int32_t kTopLevel = 12;  // levels run 0..12; the top level hits every note JUST
  static constexpr int kRecordCount = 32;        // touch records per batch

  // Judgement counts of one side's plan.
  struct Counts {
    std::int32_t just = 0;
    std::int32_t great = 0;
    std::int32_t good = 0;
    std::int32_t miss = 0;
    bool operator==(const Counts&) const = default;
  };

  static CAutoPlayer& getInstance();
  virtual ~CAutoPlayer() = default;
  CAutoPlayer(const CAutoPlayer&) = delete;
  CAutoPlayer& operator=(const CAutoPlayer&) = delete;

  // Once at start-up: binds the play's judge and the note builder's two lists. 0.
  int initialize();
  // The same with a judge and note builder of the caller's choice.
  int initialize(judge::CJudge& judge, CObjProductor& productor);
  // Main thread, per play, after the notes are built: the automatic sides and their levels from the settings, and
  // a planned hit time for every note of each automatic side, drawn from this thread's random sequence. 0 ready;
  // 3 a note list or a note is missing.
  int prepare();
  // The judgement counts for n notes at a level (0..12), drawn from this thread's random sequence: three draws
  // (target rate, miss share, JUST share), two at the top level, which plans every note JUST. The four counts add
  // up to n; impossible raw counts are repaired and both logged.
  static Counts afterConv(std::int32_t level, std::int32_t n);

  // The auto-player thread's loop: waits for the play clock, then ticks every 5 ms until the stop request. 1 stopped
  // on request, 0 failed.
  int run();
  // One tick at the kit's millisecond `now`, under the auto player's mutex: every due note of the automatic sides
  // (player 1's first, at most 32) becomes a touch-down, then each down a flick, each batch handed to the judge.
  // kFailed (logged, error screen posted) when the tick threw.
  TickStep tick(std::int32_t now);

  std::recursive_mutex fMutex;  // taken around every tick; the driver takes it to request the stop
  PlayWorker fWorker{autoPlayerSignals(), fMutex, [this] { return run(); }};

 protected:
  CAutoPlayer() = default;

 private:
  using NoteList = std::vector<object::CObject*>;
  // Where a tick stands, for the log line of a failed tick.
  struct TickPlace {
    std::int32_t player = 0;
    std::int32_t index = -1;
    int count = 0;  // records filled so far
  };

  // A planned hit time for every note of one side. 0; 3 when a note is missing.
  static int planSide(const NoteList& notes, std::int32_t level);
  // Touch-downs for the side's due notes, after the records already filled.
  void addDueNotes(std::int32_t player, std::int32_t now, std::int32_t elapsed, TickPlace& place);
  bool isAutoSide(std::int32_t player) const { return player == 1 ? fAuto1P : fAuto2P; }
  const NoteList* notesOf(std::int32_t player) const { return player == 1 ? fObjList1P : fObjList2P; }

  judge::CJudge* fJudge = nullptr;
  bool fAuto1P = false;
  bool fAuto2P = false;
  const NoteList* fObjList1P = nullptr;
  const NoteList* fObjList2P = nullptr;
  std::int32_t fLevel1P = kTopLevel;
  std::int32_t fLevel2P = kTopLevel;
  std::array<TouchRecord, kRecordCount> fTouchRecords{};  // the batch handed to the judge, in logical units
};

}  // namespace playmode
