#include "playmode/judge/CJudge.h"

#include "platform/kit/KitInput.h"
#include "playmode/CDisplay.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "utility/ScopedMutexLock.h"

namespace playmode::judge {

namespace {
constexpr int kTickMilliseconds = 5;
constexpr int kClockPollMilliseconds = 10;
// A lane note of player 1 at or below this y, of player 2 at or above the other, has passed its judge point.
constexpr std::int32_t kMissLine1P = 1123;
constexpr std::int32_t kMissLine2P = 92;
// A top note is missed this long after its target time.
constexpr std::int32_t kTopMissDelay = 128;
}  // namespace

CJudge& CJudge::getInstance() {
  static CJudge instance;
  return instance;
}

int CJudge::initialize() {
  fDisplay = &CDisplay::getInstance();
  fObjProductor = &CObjProductor::getInstance();
  fScoreInfoAdmin = &playData::CScoreInfoAdmin::getInstance();
  return 0;
}

int CJudge::reset() { return 0; }

int CJudge::threadMain(CJudge* judge) {
  judgeSignals().finish(judge->run());
  return 0;
}

int CJudge::run() {
  while (fDisplay->fPlayStartTime == CDisplay::kUnsetTime) {
    if (g_judgeStopRequested) {
      return 1;
    }
    WaitMilliseconds(kClockPollMilliseconds);
  }
  while (tick(GetNowMilliseconds()) == TickStep::kGoOn) {
    WaitMilliseconds(kTickMilliseconds);
  }
  return 1;
}

CJudge::TickStep CJudge::tick(std::int32_t now) {
  const std::int32_t elapsed = now - fDisplay->fPlayStartTime;
  ScopedMutexLock lock(fMutex);
  judgeMiss(elapsed);
  return g_judgeStopRequested ? TickStep::kStopped : TickStep::kGoOn;
}

void CJudge::judgeTouch(TouchRecord* /*records*/, int /*count*/, bool /*fromTouchScreen*/) {
  ScopedMutexLock lock(fMutex);
}

int CJudge::judgeMiss(std::int32_t elapsed) {
  judgeSideMiss(fObjProductor->fObjList1P, fDisplay->fActiveRange1P.first, fDisplay->fActiveRange1P.last, 1,
                elapsed);
  judgeSideMiss(fObjProductor->fObjList2P, fDisplay->fActiveRange2P.first, fDisplay->fActiveRange2P.last, 2,
                elapsed);
  return 1;
}

void CJudge::judgeSideMiss(std::vector<object::CObject*>& notes, std::int32_t first, std::int32_t last,
                           std::int32_t player, std::int32_t elapsed) {
  if (first < 0 || last >= static_cast<std::int32_t>(notes.size())) {
    return;
  }
  for (std::int32_t k = first; k <= last; ++k) {
    object::CObject* note = notes[static_cast<std::size_t>(k)];
    if (!note->isActive()) {
      continue;
    }
    const object::ObjPoint position = note->getNowPos();
    const std::int32_t x = position.x;
    const std::int32_t y = position.y;
    const bool passed = note->isTop() ? elapsed - note->getTargetTime() >= kTopMissDelay
                                      : (player == 1 ? y >= kMissLine1P : y <= kMissLine2P);
    if (passed) {
      fScoreInfoAdmin->getScoreInfo(player)->addJudge(k, kMiss, false, 0, note->isLong(), false, 0);
      note->vanish(elapsed, x, y, false, kMiss);
    }
  }
}

}  // namespace playmode::judge
