#include "playmode/CAutoPlayer.h"

#include <algorithm>
#include <exception>

#include "platform/crt/CrtRand.h"
#include "playmode/SharedPlayState.h"
#include "playmode/judge/CJudge.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "utility/DebugLog.h"
#include "utility/PostedErrorMessages.h"
#include "utility/ScopedMutexLock.h"
#include "utility/SettingFile.h"

namespace playmode {

namespace {

using object::CObject;

constexpr int kTickMilliseconds = 5;
// A note fires in the first tick in which its planned time is less than this far ahead (ms).
constexpr std::int32_t kFireAhead = 5;
// Planned distances from the target time (ms): inside the GREAT and GOOD windows of the judge even when the note
// fires up to a tick early; a planned MISS is never hit in time, so the judge's miss sweep takes it.
constexpr std::int32_t kGreatOffset = 49;
constexpr std::int32_t kGoodOffset = 96;
constexpr std::int32_t kMissDelay = 12800;
// How far a flick moves the touch sideways, in logical units: far beyond any throw's minimum.
constexpr std::int32_t kFlickDistance = 1000;
// Per mille.
constexpr std::int64_t kFullRate = 1000;

// Before or after the target time, as a fresh random number is even or odd.
std::int32_t earlyOrLate(std::int32_t targetTime, std::int32_t offset) {
  return crt::rand() % 2 == 0 ? targetTime - offset : targetTime + offset;
}

void logCounts(int line, const char* message, const CAutoPlayer::Counts& counts) {
  writeTaggedLog("WRN", VK_SOURCE_PATH, line, message, counts.just, counts.great, counts.good, counts.miss);
}

}  // namespace

CAutoPlayer& CAutoPlayer::getInstance() {
  static CAutoPlayer instance;
  return instance;
}

int CAutoPlayer::initialize() { return initialize(judge::CJudge::getInstance(), CObjProductor::getInstance()); }

int CAutoPlayer::initialize(judge::CJudge& judge, CObjProductor& productor) {
  fJudge = &judge;
  fObjList1P = &productor.fObjList1P;
  fObjList2P = &productor.fObjList2P;
  return 0;
}

// ---- the plan ----

// Integer arithmetic with 64-bit intermediates, divisions truncating toward zero; the JUST share alone is drawn in
// floating point. The rates are per mille: R is the side's target achievement rate, and the counts are chosen so
// that (3 JUST + 2 GREAT + GOOD) / 3n comes out near R / 1000.
CAutoPlayer::Counts CAutoPlayer::afterConv(std::int32_t level, std::int32_t n) {
  const std::int64_t notes = n;
  const std::int64_t rate = level == kTopLevel ? kFullRate : crt::rand() % 50 + 25 * (level + 27);
  const std::int64_t missShare = crt::rand() % 100 + 1;
  const std::int64_t miss = missShare * (notes - rate * notes / kFullRate) / 1001;
  const std::int64_t fewestJust = ((3 * rate - 2000) * notes + 999) / 1000 + 2 * miss;
  const std::int64_t fewestGreat = ((3 * rate - 1000) * notes - 1000 * miss) / 2000;
  const std::int64_t mostJust = (fewestGreat + 2 * fewestJust) / 3;
  const int justShare = crt::rand();
  const std::int64_t just =
      fewestJust + static_cast<std::int64_t>(static_cast<double>(justShare) *
                                             static_cast<double>(mostJust - fewestJust + 1) / (crt::kRandMax + 1.0));
  const std::int64_t great = (3 * rate - 1000) * notes / 1000 - 2 * just + miss;
  const std::int64_t good = notes - just - great - miss;
  const auto inRange = [notes](std::int64_t count) { return count >= 0 && count <= notes; };
  // Each count lies within a few times n, so it fits.
  Counts counts{static_cast<std::int32_t>(just), static_cast<std::int32_t>(great), static_cast<std::int32_t>(good),
                static_cast<std::int32_t>(miss)};
  if (inRange(just) && inRange(great) && inRange(good) && inRange(miss)) {
    return counts;
  }
  // Few notes, for the most part: the counts are limited to 0..n and JUST (then GREAT) gives way until they add up.
  logCounts(__LINE__, "err: just:%d,great:%d,good:%d,miss:%d", counts);
  for (std::int32_t* count : {&counts.just, &counts.great, &counts.good, &counts.miss}) {
    *count = std::clamp(*count, 0, n);
  }
  if (counts.miss + counts.good + counts.great <= n) {
    counts.just = n - counts.good - counts.great - counts.miss;
  } else if (counts.miss + counts.good <= n) {
    counts.just = n - counts.good - counts.miss;
    counts.great = counts.good;
    counts.good = 0;
  } else {
    counts.just = n - counts.miss;
    counts.great = 0;
    counts.good = 0;
  }
  logCounts(__LINE__, "afterConv: just:%d,great:%d,good:%d,miss:%d", counts);
  return counts;
}

int CAutoPlayer::prepare() {
  fAuto1P = g_runtimeSettings.AUTO;
  fAuto2P = true;
  fLevel1P = std::clamp(g_runtimeSettings.AUTO1PLV, 0, kTopLevel);
  fLevel2P = std::clamp(g_runtimeSettings.AUTO2PLV, 0, kTopLevel);
  for (const std::int32_t player : {1, 2}) {
    if (!isAutoSide(player)) {
      continue;
    }
    const NoteList* notes = notesOf(player);
    if (notes == nullptr) {
      LOG_WRN("objList is nullpointer.");
      return 3;
    }
    if (planSide(*notes, player == 1 ? fLevel1P : fLevel2P) != 0) {
      return 3;
    }
  }
  return 0;
}

// Every note draws its kind from the counts still left, without replacement, so the side's totals are exactly
// the counts of afterConv; a draw below the notes left never picks a kind that has run out.
int CAutoPlayer::planSide(const NoteList& notes, std::int32_t level) {
  const auto n = static_cast<std::int32_t>(notes.size());
  Counts left = afterConv(level, n);
  std::int32_t rest = n;
  for (CObject* note : notes) {
    if (note == nullptr) {
      LOG_WRN("obj is nullpointer");
      return 3;
    }
    const std::int32_t target = note->getTargetTime();
    const std::int32_t draw = crt::rand() % rest;
    if (draw < left.just) {
      note->fAutoPlayTime = target;
      --left.just;
    } else if (draw < left.just + left.great) {
      note->fAutoPlayTime = earlyOrLate(target, kGreatOffset);
      --left.great;
    } else if (draw < left.just + left.great + left.good) {
      note->fAutoPlayTime = earlyOrLate(target, kGoodOffset);
      --left.good;
    } else {
      note->fAutoPlayTime = target + kMissDelay;
      --left.miss;
    }
    --rest;
  }
  return 0;
}

// ---- the auto-player thread ----

int CAutoPlayer::run() {
  return fWorker.tickEvery(kTickMilliseconds, [this](std::int32_t now) { return tick(now); });
}

CAutoPlayer::TickStep CAutoPlayer::tick(std::int32_t now) {
  const std::int32_t elapsed = now - g_sharedPlayState.fPlayStartTime;
  ScopedMutexLock lock(fMutex);
  TickPlace place;
  try {
    for (const std::int32_t player : {1, 2}) {
      if (isAutoSide(player)) {
        addDueNotes(player, now, elapsed, place);
      }
    }
    fJudge->judgeTouch(fTouchRecords.data(), place.count, false);
    // A JUST on a gold note is thus followed within the same tick by a move that throws, when the gauge allows.
    for (int i = 0; i < place.count; ++i) {
      TouchRecord& record = fTouchRecords[static_cast<std::size_t>(i)];
      if (record.state == TouchRecord::kDown) {
        record.state = TouchRecord::kMove;
        record.x += crt::rand() % 2 == 0 ? kFlickDistance : -kFlickDistance;
      }
    }
    fJudge->judgeTouch(fTouchRecords.data(), place.count, false);
  } catch (const std::exception&) {
    writeDebugLog("ERROR: player = %d objIndex = %d inputIndex = %d FILE = %s LINE = %d\n", place.player,
                  place.index, place.count, VK_SOURCE_PATH, __LINE__);
    // This thread must not wait for a key: the drawing thread shows it.
    postErrorMessage("PlayMusic内で例外が発生しました");
    return TickStep::kFailed;
  }
  return fWorker.stopRequested() ? TickStep::kStopped : TickStep::kGoOn;
}

void CAutoPlayer::addDueNotes(std::int32_t player, std::int32_t now, std::int32_t elapsed, TickPlace& place) {
  const NoteList& notes = *notesOf(player);
  const ActiveRange& range = g_sharedPlayState.activeRange(player);
  const std::int32_t first = range.first;
  const std::int32_t last = range.last;
  if (first < 0 || last >= static_cast<std::int32_t>(notes.size())) {
    return;
  }
  place.player = player;
  for (std::int32_t k = first; k <= last && place.count < kRecordCount; ++k) {
    place.index = k;
    CObject& note = *notes[static_cast<std::size_t>(k)];
    if (!note.isActive()) {
      continue;
    }
    // A held long note is the judge's until its end; a broken one ends itself.
    if (const object::CLongObject* longNote = note.asLong();
        longNote != nullptr && (longNote->isHolding() || longNote->isBroken())) {
      continue;
    }
    if (static_cast<std::int64_t>(note.fAutoPlayTime) - elapsed >= kFireAhead) {
      continue;
    }
    const object::ObjPoint at = note.fNowPos.load();
    fTouchRecords[static_cast<std::size_t>(place.count)] = {true, at.x, at.y, TouchRecord::kDown, now, at.x, at.y};
    ++place.count;
  }
}

}  // namespace playmode
