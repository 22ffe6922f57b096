#include "playmode/playData/CScoreInfo.h"

#include <algorithm>

#include "utility/DebugLog.h"

namespace playmode::playData {

namespace {
constexpr std::int32_t kBonusStep = 3;
// Score change of a hit by kind; a miss costs 3.
constexpr std::int32_t kHitPoints[] = {3, 2, 1};
constexpr std::int32_t kMissPoints = 3;
}  // namespace

void CScoreInfo::prepare(std::int32_t colour, std::int32_t player, std::int32_t noteCount) {
  fJustCount = fGreatCount = fGoodCount = fMissCount = 0;
  fMaxCombo = fCombo = fScore = fPendingBonus = 0;
  fBonusPopUpTime = -10000;
  fBonusPopUpImage = -1;
  fColour = colour;
  fPlayer = player;
  fNoteCount = std::max(noteCount, 0);
  fResults.assign(static_cast<std::size_t>(fNoteCount), kNotJudged);
}

void CScoreInfo::addJudge(std::int32_t noteIndex, std::int32_t kind, bool /*sentByJr*/, std::int32_t /*now*/,
                          bool /*isLong*/, bool /*partialHold*/, std::int32_t /*heldPercentage*/) {
  if (noteIndex >= 0 && noteIndex < fNoteCount) {
    std::int32_t& result = fResults[static_cast<std::size_t>(noteIndex)];
    if (result != kNotJudged) {
      writeDebugLog("ERROR:already input data objIdx = %d type = %d FILE: %s LINE: %d\n", noteIndex, kind,
                    VK_SOURCE_PATH, __LINE__);
    }
    result = kind;
  } else {
    writeDebugLog("ERROR:out of range objIdx = %d FILE: %s LINE: %d\n", noteIndex, VK_SOURCE_PATH, __LINE__);
  }
  if (kind >= kJust && kind < kMiss) {
    ++(kind == 0 ? fJustCount : kind == 1 ? fGreatCount : fGoodCount);
    fScore += kHitPoints[kind];
    ++fCombo;
  } else if (kind == kMiss) {
    ++fMissCount;
    fScore = std::max(fScore - kMissPoints, 0);
    fCombo = 0;
  }
  fMaxCombo = std::max(fMaxCombo, fCombo);
}

void CScoreInfo::addEndBonus(std::int32_t amount, std::int32_t image, std::int32_t now) {
  fPendingBonus = amount;
  fBonusPopUpImage = image;
  fBonusPopUpTime = now;
}

void CScoreInfo::draw(std::int32_t /*now*/) {
  const std::int32_t step = std::min(fPendingBonus, kBonusStep);
  fScore += step;
  fPendingBonus -= step;
}

}  // namespace playmode::playData
