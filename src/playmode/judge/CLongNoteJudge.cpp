#include "playmode/judge/CLongNoteJudge.h"

#include <algorithm>
#include <cstdlib>

#include "TouchRecord.h"
#include "playmode/judge/CJudge.h"
#include "playmode/judge/JudgeTiming.h"
#include "playmode/object/CLongObject.h"
#include "utility/DebugLog.h"
#include "utility/SettingFile.h"

namespace playmode::judge {

namespace {
// A hold this close to its end completes.
constexpr std::int32_t kCompleteBefore = 10;
// In its last stretch a hold is no longer checked: letting go there still completes it.
constexpr std::int32_t kUncheckedBefore = 120;
// A checked hold without a finger in its box for this long breaks.
constexpr std::int32_t kReleaseAllowance = 100;
}  // namespace

int CLongNoteJudge::start(object::CLongObject* note, std::int32_t elapsed, std::int32_t* kind) {
  if (note == nullptr || note->isHolding() || note->isBroken()) {
    return 0;
  }
  const auto free = std::find_if(fEntries.begin(), fEntries.end(), [](const Entry& entry) { return !entry.active; });
  if (free == fEntries.end()) {
    LOG_WRN_WITHIN(fRefusalLog, "hold table full: hold of note %d of player %d refused", note->getIndex(),
                   note->getPlayer());
    return 0;
  }
  *kind = judgeKindAt(elapsed, note->getTargetTime());
  // The hold counts as touched from its start: a stale time would break it at once or never.
  *free = {note, true, elapsed};
  return 1;
}

bool CLongNoteJudge::update(std::int32_t elapsed) {
  for (Entry& entry : fEntries) {
    if (!entry.active) {
      continue;
    }
    object::CLongObject& note = *entry.note;
    const std::int64_t rest = static_cast<std::int64_t>(note.fEndTime) - elapsed;
    if (rest < kCompleteBefore) {
      entry.active = false;
      if (fJudge.completeLong(&note, elapsed) == 0) {
        return false;
      }
    } else if (rest < kUncheckedBefore || isAutoSide(note.getPlayer())) {
      continue;
    } else if (fingerInBox(note)) {
      entry.lastTouchTime = elapsed;
    } else if (static_cast<std::int64_t>(elapsed) - entry.lastTouchTime >= kReleaseAllowance) {
      entry.active = false;
      fJudge.breakLong(&note, elapsed);
    }
  }
  return true;
}

bool CLongNoteJudge::fingerInBox(const object::CLongObject& note) const {
  const object::ObjPoint at = note.fHoldPos.load();
  for (const CJudgeFinger& finger : fJudge.touchFingers()) {
    const bool touching = finger.state == TouchRecord::kDown || finger.state == TouchRecord::kMove;
    if (touching && std::llabs(static_cast<std::int64_t>(finger.x) - at.x) < fHalfWidth &&
        std::llabs(static_cast<std::int64_t>(finger.y) - at.y) < fHalfHeight) {
      return true;
    }
  }
  return false;
}

int CLongNoteJudge::reset(std::int32_t halfWidth, std::int32_t halfHeight) {
  fEntries.fill(Entry{});
  fAuto1P = g_runtimeSettings.AUTO;
  fAuto2P = true;
  fHalfWidth = halfWidth;
  fHalfHeight = halfHeight;
  fRefusalLog = LogLineBudget(kMaxLoggedRefusals);
  return 0;
}

void CLongNoteJudge::logUnloggedRefusals() {
  LOG_UNLOGGED_OF(fRefusalLog, "%d more holds were refused for a full hold table; they were not logged one by one");
}

}  // namespace playmode::judge
