#include "playmode/judge/CJudge.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "TouchRecord.h"
#include "platform/kit/KitInput.h"
#include "playmode/CJudgeShow.h"
#include "playmode/CSoundForPlayMode.h"
#include "playmode/SharedPlayState.h"
#include "playmode/judge/JudgeTiming.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "playmode/playData/CJrGauge.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "utility/DebugLog.h"
#include "utility/PostedErrorMessages.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"
#include "utility/SettingFile.h"

namespace playmode::judge {

namespace {

// A touch-screen down is judged at the time its event was read (the record's down time), not when this pass runs;
// a time that cannot be the down's own (later than now, or older than a second) gives way to now.
constexpr std::int64_t kLongestTouchDelay = 1000;

std::int32_t downTimeOf(const TouchRecord& record, std::int32_t now) {
  const std::int64_t age = static_cast<std::int64_t>(now) - record.downTime;
  return age >= 0 && age <= kLongestTouchDelay ? record.downTime : now;
}

using object::CLongObject;
using object::CObject;
using object::ObjPoint;

constexpr int kTickMilliseconds = 5;
// Half sizes, in logical units, of the box around a touch in which a note can be hit; a note exactly this far
// away is outside.
constexpr std::int32_t kHitHalfWidth = 113;
constexpr std::int32_t kHitHalfHeight = 102;
// A touch-down below this line (greater y) belongs to player 1, any other to player 2.
constexpr std::int32_t kPlayerSplitY = 607;
// A lane note of player 1 at or below this line, of player 2 at or above the other, passed its judge point unhit.
constexpr std::int32_t kMissLine1P = 1123;
constexpr std::int32_t kMissLine2P = 92;
// A top note is missed this long after its target time.
constexpr std::int32_t kTopMissDelay = 128;
// A flick throws only sooner than this after its touch went down (kit milliseconds), and only when it moved
// farther than the square root of the other (squared logical units).
constexpr std::int64_t kFlickWithin = 38;
constexpr std::int64_t kFlickMinSquaredLength = 80;

// A window pixel coordinate in the 720 x 1280 logical space, truncated as the input transmitter does.
std::int32_t toLogical(std::int32_t pixels, std::int32_t windowPixels, std::int32_t logicalPixels) {
  if (windowPixels <= 0) {
    return pixels;
  }
  return static_cast<std::int32_t>(static_cast<std::int64_t>(pixels) * logicalPixels / windowPixels);
}

std::int64_t squared(std::int64_t value) { return value * value; }

// The note a flick after a JUST on this gold note throws: the first of the notes it launched.
CObject* firstDerived(const CObject& gold) {
  const std::vector<CObject*>* derived = gold.getDerivationList();
  if (derived == nullptr) {
    return nullptr;
  }
  if (derived->empty()) {
    writeDebugLog("ERROR: FILE %s LINE %d objectAfterDerivationList empty\n", VK_SOURCE_PATH, __LINE__);
    return nullptr;
  }
  return derived->front();
}

}  // namespace

CJudge& CJudge::getInstance() {
  static CJudge instance;
  return instance;
}

int CJudge::initialize() {
  fScoreInfoAdmin = &playData::CScoreInfoAdmin::getInstance();
  fJrGauges = &playData::CJrGauge::getInstance();
  fJudgeShow = &CJudgeShow::getInstance();
  fSoundForPlayMode = &CSoundForPlayMode::getInstance();
  CObjProductor& productor = CObjProductor::getInstance();
  fObjList1P = &productor.fObjList1P;
  fObjList2P = &productor.fObjList2P;
  return 0;
}

int CJudge::reset() {
  ScopedMutexLock lock(fMutex);
  // A finger armed in the previous play must not keep a pointer into that play's freed notes.
  for (std::array<CJudgeFinger, kFingerCount>* fingers : {&fTouchFingers, &fAutoFingers}) {
    for (CJudgeFinger& finger : *fingers) {
      finger.disarm();
    }
  }
  fTouchCount = 0;
  fAutoCount = 0;
  fAuto1P = g_runtimeSettings.AUTO;
  fAuto2P = true;
  fLongNoteJudge.reset(kHitHalfWidth, kHitHalfHeight);
  return 0;
}

void CJudge::endPlay() {
  ScopedMutexLock lock(fMutex);
  fLongNoteJudge.logUnloggedRefusals();
}

// ---- touch batches ----

void CJudge::judgeTouch(TouchRecord* records, int count, bool fromTouchScreen) {
  ScopedMutexLock lock(fMutex);
  const std::int32_t playStartTime = g_sharedPlayState.fPlayStartTime;
  if (playStartTime == kUnsetPlayTime) {
    return;
  }
  try {
    const std::int32_t now = GetNowMilliseconds();
    const std::int32_t elapsed = now - playStartTime;
    std::array<CJudgeFinger, kFingerCount>& fingers = fromTouchScreen ? fTouchFingers : fAutoFingers;
    const int read = records == nullptr ? 0 : std::clamp(count, 0, kFingerCount);
    (fromTouchScreen ? fTouchCount : fAutoCount) = read;
    for (int i = 0; i < read; ++i) {
      judgeRecord(records[i], fingers[static_cast<std::size_t>(i)], fromTouchScreen, now, elapsed);
    }
  } catch (const std::exception&) {
    writeDebugLog("ERROR: FILE %s LINE %d\n", VK_SOURCE_PATH, __LINE__);
  }
}

void CJudge::judgeRecord(const TouchRecord& record, CJudgeFinger& finger, bool fromTouchScreen, std::int32_t now,
                         std::int32_t elapsed) {
  finger.state = record.state;
  finger.x = fromTouchScreen ? toLogical(record.x, g_windowWidth, kLogicalWidth) : record.x;
  finger.y = fromTouchScreen ? toLogical(record.y, g_windowHeight, kLogicalHeight) : record.y;
  finger.downTime = record.downTime;
  if (record.state == TouchRecord::kDown) {
    const std::int32_t touchedAt = fromTouchScreen ? downTimeOf(record, now) : now;
    judgeDown(finger, fromTouchScreen, touchedAt, elapsed - (now - touchedAt));
  } else if (record.state == TouchRecord::kMove && finger.jrArmed) {
    judgeFlick(finger, now);
  }
}

void CJudge::judgeDown(CJudgeFinger& finger, bool fromTouchScreen, std::int32_t now, std::int32_t elapsed) {
  const std::int32_t player = finger.y > kPlayerSplitY ? 1 : 2;
  if (fromTouchScreen && isAutoSide(player)) {
    return;
  }
  const NoteList& notes = notesOf(player);
  const std::int32_t index = findCandidate(notes, player, finger.x, finger.y, elapsed);
  finger.disarm();
  if (index >= 0) {
    CObject& note = *notes[static_cast<std::size_t>(index)];
    if (CLongObject* longNote = note.asLong(); longNote != nullptr) {
      hitLong(*longNote, elapsed);
    } else {
      hitSingle(finger, note, index, now, elapsed);
    }
  }
  finger.downX = finger.x;
  finger.downY = finger.y;
}

std::int32_t CJudge::findCandidate(const NoteList& notes, std::int32_t player, std::int32_t x, std::int32_t y,
                                   std::int32_t elapsed) const {
  const ActiveRange& range = g_sharedPlayState.activeRange(player);
  const std::int32_t first = range.first;
  const std::int32_t last = range.last;
  if (first < 0 || last >= static_cast<std::int32_t>(notes.size())) {
    return -1;
  }
  std::int32_t nearest = -1;
  std::int64_t nearestDistance = 0;
  for (std::int32_t k = first; k <= last; ++k) {
    CObject& note = *notes[static_cast<std::size_t>(k)];
    if (!note.isActive() || !judgeableAt(elapsed, note.getTargetTime())) {
      continue;
    }
    const ObjPoint at = judgedPosition(note);
    const std::int64_t dx = static_cast<std::int64_t>(at.x) - x;
    const std::int64_t dy = static_cast<std::int64_t>(y) - at.y;
    if (std::llabs(dx) >= kHitHalfWidth || std::llabs(dy) >= kHitHalfHeight) {
      continue;
    }
    const std::int64_t distance = squared(dx) + squared(dy);
    if (nearest < 0 || distance < nearestDistance) {
      nearest = k;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// Score, gauge and judgement display wait for the end of the hold.
void CJudge::hitLong(CLongObject& note, std::int32_t elapsed) {
  std::int32_t kind = kNotJudged;
  if (fLongNoteJudge.start(&note, elapsed, &kind) == 0) {
    return;
  }
  note.beginHold(elapsed, kind);
  if (note.hasJudgeSound()) {
    fSoundForPlayMode->playJudgeSound(kind, note.getPlayer());
  }
}

void CJudge::hitSingle(CJudgeFinger& finger, CObject& note, std::int32_t index, std::int32_t now,
                       std::int32_t elapsed) {
  const std::int32_t kind = judgeKindAt(elapsed, note.getTargetTime());
  if (note.hasJudgeSound()) {
    fSoundForPlayMode->playJudgeSound(kind, note.getPlayer());
  }
  const ObjPoint at = note.fNowPos.load();
  recordJudgement(note, index, kind, now, at, false, 0);
  if (note.isGold() && kind == kJust) {
    finger.jrArmed = true;
    finger.jrTarget = firstDerived(note);
  }
  note.vanish(elapsed, at.x, at.y, true, kind);
}

void CJudge::judgeFlick(CJudgeFinger& finger, std::int32_t now) {
  if (std::llabs(static_cast<std::int64_t>(finger.downTime) - now) >= kFlickWithin) {
    return;
  }
  if (finger.jrTarget == nullptr) {
    writeDebugLog("ERROR:noJRPossibleObject FILE %s LINE %d\n", VK_SOURCE_PATH, __LINE__);
    return;
  }
  const std::int64_t towardsLeft = static_cast<std::int64_t>(finger.downX) - finger.x;
  const std::int64_t down = static_cast<std::int64_t>(finger.downY) - finger.y;
  if (squared(towardsLeft) + squared(down) <= kFlickMinSquaredLength) {
    return;
  }
  // The target flies to the opponent of the player who hit the gold note.
  const std::int32_t thrower = finger.jrTarget->getPlayer() == 1 ? 2 : 1;
  if (!playData::CJrGauge::useJr(thrower)) {
    return;  // stays armed for a later move of the same touch
  }
  fScoreInfoAdmin->addJrBonus(thrower, now);
  finger.jrTarget->sendJr(towardsLeft > 0 ? 1 : 2);
  finger.disarm();
}

// ---- the judge thread ----

int CJudge::run() {
  return fWorker.tickEvery(kTickMilliseconds, [this](std::int32_t now) { return tick(now); });
}

CJudge::TickStep CJudge::tick(std::int32_t now) {
  const std::int32_t elapsed = now - g_sharedPlayState.fPlayStartTime;
  ScopedMutexLock lock(fMutex);
  if (!fLongNoteJudge.update(elapsed)) {
    return TickStep::kFailed;
  }
  judgeMiss(elapsed);
  return fWorker.stopRequested() ? TickStep::kStopped : TickStep::kGoOn;
}

int CJudge::judgeMiss(std::int32_t elapsed) {
  const std::int32_t now = GetNowMilliseconds();
  sweepSide(*fObjList1P, 1, now, elapsed);
  sweepSide(*fObjList2P, 2, now, elapsed);
  return 1;
}

void CJudge::sweepSide(const NoteList& notes, std::int32_t player, std::int32_t now, std::int32_t elapsed) {
  const ActiveRange& range = g_sharedPlayState.activeRange(player);
  const std::int32_t first = range.first;
  const std::int32_t last = range.last;
  if (first < 0 || last >= static_cast<std::int32_t>(notes.size())) {
    return;
  }
  for (std::int32_t k = first; k <= last; ++k) {
    CObject& note = *notes[static_cast<std::size_t>(k)];
    if (!note.isActive()) {
      continue;
    }
    // Held long notes are the hold table's; broken ones end themselves.
    if (const CLongObject* longNote = note.asLong();
        longNote != nullptr && (longNote->isHolding() || longNote->isBroken())) {
      continue;
    }
    const ObjPoint at = note.fNowPos.load();
    const bool passed = note.isTop() ? static_cast<std::int64_t>(elapsed) - note.getTargetTime() >= kTopMissDelay
                                     : (player == 1 ? at.y >= kMissLine1P : at.y <= kMissLine2P);
    if (passed) {
      recordJudgement(note, k, kMiss, now, at, false, 0);
      note.vanish(elapsed, at.x, at.y, false, kMiss);
    }
  }
}

int CJudge::breakLong(CLongObject* note, std::int32_t elapsed) {
  const std::int32_t now = GetNowMilliseconds();
  const std::int64_t span = static_cast<std::int64_t>(note->fEndTime) - note->getTargetTime();
  // Percent of the note's length that passed while it was held; a note without length was held for none of it.
  const std::int32_t held =
      span > 0 ? static_cast<std::int32_t>((static_cast<std::int64_t>(elapsed) - note->getTargetTime()) * 100 / span)
               : 0;
  recordJudgement(*note, note->getIndex(), kMiss, now, judgedPosition(*note), true, held);
  note->breakHold(elapsed);
  return 1;
}

int CJudge::completeLong(CLongObject* note, std::int32_t elapsed) {
  const std::int32_t now = GetNowMilliseconds();
  const std::int32_t player = note->getPlayer();
  if (player == 1 || note->hasEndJudgeSound()) {
    fSoundForPlayMode->playJudgeSound(kJust, player);
  }
  const std::int32_t kind = note->getStartJudge();
  if (kind < kJust || kind > kGood) {
    writeDebugLog("ERROR: judge %d FILE %s LINE %d\n", kind, VK_SOURCE_PATH, __LINE__);
    // The judge thread must not wait for a key: the display thread shows it.
    postErrorMessage("エラーが発生しました");
    return 0;
  }
  const ObjPoint at = judgedPosition(*note);
  recordJudgement(*note, note->getIndex(), kind, now, at, false, 0);
  note->vanish(elapsed, at.x, at.y, true, kind);
  return 1;
}

// ---- shared steps ----

void CJudge::recordJudgement(CObject& note, std::int32_t index, std::int32_t kind, std::int32_t now, ObjPoint at,
                             bool partialHold, std::int32_t heldPercentage) {
  const std::int32_t player = note.getPlayer();
  (*fJrGauges)[player == 1 ? 0 : 1].addByJudge(kind);
  playData::CScoreInfo* score = fScoreInfoAdmin->getScoreInfo(player);
  score->addJudge(index, kind, note.getMoveState() == CObject::kSentByJr, now, note.isLong(), partialHold,
                  heldPercentage);
  fJudgeShow->setJudge(at.x, at.y, note.isTop(), kind, now, score->getCombo(), player);
}

ObjPoint CJudge::judgedPosition(CObject& note) {
  const CLongObject* longNote = note.asLong();
  return longNote != nullptr && longNote->isHolding() ? longNote->fHoldPos.load() : note.fNowPos.load();
}

}  // namespace playmode::judge
