// The judge of a play: decides every judgement. Touch batches come from the touch reader on the main thread (window
// pixels) and from the auto player's thread (logical units); a touch-down judges the nearest judgeable note in a box
// around it by its timing, and a quick flick after a JUST on a gold note throws a note at the opponent (a JR). The
// judge's thread sweeps every 5 ms for missed notes and looks after the long notes being held. Each judgement feeds
// the score record and JR gauge of the note's side, the judgement display and the judge sound, and ends the note.
// Every pass (a batch, a tick) runs under the judge's mutex; lock order: touch reader's, auto player's or display's
// mutex first, then the judge's.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "playmode/PlayWorker.h"
#include "playmode/judge/CJudgeFinger.h"
#include "playmode/judge/CLongNoteJudge.h"
#include "playmode/object/ObjPoint.h"

struct TouchRecord;

namespace playmode {
class CJudgeShow;
class CSoundForPlayMode;
namespace object {
class CObject;
class CLongObject;
}  // namespace object
namespace playData {
class CScoreInfoAdmin;
class CJrGauge;
}  // namespace playData
}  // namespace playmode

namespace playmode::judge {

class CJudge {
 public:
  using TickStep = PlayWorker::TickStep;
  static constexpr int kFingerCount = 32;  // records per batch the judge remembers, per source

  static CJudge& getInstance();
  virtual ~CJudge() = default;
  CJudge(const CJudge&) = delete;
  CJudge& operator=(const CJudge&) = delete;

  // Once at start-up: binds the score records, the gauges, the judgement display, the note lists and the play
  // sounds. 0.
  int initialize();
  // Per play, before the threads start: both finger sets disarmed, both counts 0, the hold table emptied, the
  // automatic sides from the settings. 0.
  int reset();
  // Once the play's threads have ended: the count of the refused holds that were not logged one by one.
  void endPlay();
  // One batch of `count` records (at most 32 are read): from the touch reader (fromTouchScreen, window pixels) or
  // from the auto player (logical units). One judgement pass under the judge's mutex; nothing before the play clock
  // is set.
  virtual void judgeTouch(TouchRecord* records, int count, bool fromTouchScreen);

  // The judge thread's loop: waits for the play clock, then ticks every 5 ms until the stop request. 1 stopped on
  // request, 0 a completed hold had no start judgement.
  int run();
  // One tick at the kit's millisecond `now`, under the judge's mutex: the holds, then the miss sweep.
  TickStep tick(std::int32_t now);
  // Finishes, as misses, the notes of both active ranges that passed their judge point unhit. 1.
  int judgeMiss(std::int32_t elapsed);
  // A hold let go too early: a miss by how much of it was held; the note drifts on and ends itself. 1.
  int breakLong(object::CLongObject* note, std::int32_t elapsed);
  // A hold that reached its end: judged by its start judgement. 1; 0 (error screen posted) without one.
  int completeLong(object::CLongObject* note, std::int32_t elapsed);

  // Judge's mutex: the fingers of the touch reader's last batch.
  std::span<const CJudgeFinger> touchFingers() const {
    return std::span<const CJudgeFinger>(fTouchFingers).first(static_cast<std::size_t>(fTouchCount));
  }
  // Where the judge sees a note: a held long note at the point where its hold began, any other where it is now.
  static object::ObjPoint judgedPosition(object::CObject& note);

  std::recursive_mutex fMutex;  // taken around every judgement pass and every tick
  PlayWorker fWorker{judgeSignals(), fMutex, [this] { return run(); }};

 protected:
  CJudge() = default;

 private:
  using NoteList = std::vector<object::CObject*>;

  void judgeRecord(const TouchRecord& record, CJudgeFinger& finger, bool fromTouchScreen, std::int32_t now,
                   std::int32_t elapsed);
  void judgeDown(CJudgeFinger& finger, bool fromTouchScreen, std::int32_t now, std::int32_t elapsed);
  void judgeFlick(CJudgeFinger& finger, std::int32_t now);
  // The side's nearest judgeable note whose box holds (x, y), the lower index on ties; -1 when none.
  std::int32_t findCandidate(const NoteList& notes, std::int32_t player, std::int32_t x, std::int32_t y,
                             std::int32_t elapsed) const;
  void hitLong(object::CLongObject& note, std::int32_t elapsed);
  void hitSingle(CJudgeFinger& finger, object::CObject& note, std::int32_t index, std::int32_t now,
                 std::int32_t elapsed);
  void sweepSide(const NoteList& notes, std::int32_t player, std::int32_t now, std::int32_t elapsed);
  // Gauge, score record and judgement display of the note's side for one judgement shown at `at`.
  void recordJudgement(object::CObject& note, std::int32_t index, std::int32_t kind, std::int32_t now,
                       object::ObjPoint at, bool partialHold, std::int32_t heldPercentage);
  const NoteList& notesOf(std::int32_t player) const { return player == 1 ? *fObjList1P : *fObjList2P; }
  bool isAutoSide(std::int32_t player) const { return player == 1 ? fAuto1P : fAuto2P; }

  std::array<CJudgeFinger, kFingerCount> fTouchFingers{};
  std::array<CJudgeFinger, kFingerCount> fAutoFingers{};
  std::int32_t fTouchCount = 0;
  std::int32_t fAutoCount = 0;
  playData::CScoreInfoAdmin* fScoreInfoAdmin = nullptr;
  std::array<playData::CJrGauge, 2>* fJrGauges = nullptr;
  CJudgeShow* fJudgeShow = nullptr;
  CSoundForPlayMode* fSoundForPlayMode = nullptr;
  CLongNoteJudge fLongNoteJudge{*this};
  const NoteList* fObjList1P = nullptr;
  const NoteList* fObjList2P = nullptr;
  bool fAuto1P = false;  // the touch screen's batches are ignored for an automatic side
  bool fAuto2P = true;
};

}  // namespace playmode::judge
