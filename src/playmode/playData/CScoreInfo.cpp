#include "playmode/playData/CScoreInfo.h"

#include <algorithm>

#include "platform/kit/KitDraw.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"

namespace playmode::playData {

namespace {

constexpr std::int32_t kNoTime = -10000;
constexpr std::int32_t kBonusStep = 3;
// Points of a hit by kind.
constexpr std::int32_t kHitPoints[] = {3, 2, 1};
// Points a miss costs: a single note; a long note never held; a broken hold by how much of it was held.
constexpr std::int32_t kMissPoints = 3;
constexpr std::int32_t kUnheldLongMissPoints = 6;
constexpr std::int32_t kMostlyHeldMissPoints = 1;
constexpr std::int32_t kPartlyHeldMissPoints = 2;
constexpr std::int32_t kMostlyHeldPercentage = 66;  // held above this: a mostly held note
constexpr std::int32_t kJrDamagePoints = 10;
constexpr std::int32_t kJrBonusPoints = 10;

// Digit row and pop-ups, logical units.
constexpr std::int32_t kDigitRowCentreX = 360;
constexpr std::int32_t kDigitRowY1P = 657;
constexpr std::int32_t kDigitRowY2P = 442;
constexpr std::int32_t kDigitWidth = 64;
constexpr std::int32_t kDigitHeight = 115;
constexpr std::int32_t kPopUpX = 430;
constexpr std::int32_t kPopUpBelowRow = 80;
// A pop-up slides in from 50 px to the right for 130 ms, stays until 870 ms, slides 50 px to the left and is gone
// at 1000 ms.
constexpr std::int32_t kPopUpSlide = 50;
constexpr std::int32_t kPopUpFade = 130;
constexpr std::int32_t kPopUpHoldEnd = 870;
constexpr std::int32_t kPopUpLife = 1000;
constexpr int kOpaque = 255;

int decimalDigits(std::int32_t value) {
  int digits = 1;
  for (; value >= 10; value /= 10) {
    ++digits;
  }
  return digits;
}

}  // namespace

void CScoreInfo::reset() {
  clearPlay();
  fResults.clear();
  fNoteCount = 0;
  fJudgedCount = 0;
  fJrReferenceCount = 0;
  fDigitImages = nullptr;
  fJrBonusImage = fJrDamageImage = -1;
  fEndBonusImages.fill(-1);
  fJrPopUpIsBonus = true;
}

// Counts, combo, score and bonus 0; no pop-up.
void CScoreInfo::clearPlay() {
  for (Shared<std::int32_t>& count : fCounts) {
    count = 0;
  }
  fJrCount = 0;
  fMaxCombo = 0;
  fAchievementRate = 0;
  fScore = 0;
  fCombo = 0;
  fPendingBonus = 0;
  fJrPopUpTime = kNoTime;
  fBonusPopUpTime = kNoTime;
  fBonusPopUpImage = -1;
}

void CScoreInfo::prepare(std::int32_t colour, std::int32_t player, std::int32_t noteCount,
                         std::int32_t jrReferenceCount, const int* redDigitImages, const int* blueDigitImages,
                         int jrBonusImage, int jrDamageImage, int fcBonusImage, int miss1BonusImage,
                         int miss2BonusImage) {
  clearPlay();
  fPlayer = player;
  fJrReferenceCount = jrReferenceCount;
  fDigitRowY = player == 1 ? kDigitRowY1P : kDigitRowY2P;
  fPopUpY = fDigitRowY + kPopUpBelowRow;
  fDigitImages = colour == 1 ? blueDigitImages : redDigitImages;
  fJrBonusImage = jrBonusImage;
  fJrDamageImage = jrDamageImage;
  fEndBonusImages = {fcBonusImage, miss1BonusImage, miss2BonusImage};
  fNoteCount = std::max(noteCount, 0);
  fJudgedCount = 0;
  fResults.assign(static_cast<std::size_t>(fNoteCount), kNotJudged);
}

void CScoreInfo::addJudge(std::int32_t noteIndex, std::int32_t kind, bool sentByJr, std::int32_t now, bool isLong,
                          bool partialHold, std::int32_t heldPercentage) {
  if (!storeResult(noteIndex, kind)) {
    return;
  }
  if (kind >= kJust && kind <= kGood) {
    addHit(kind);
  } else if (kind == kMiss) {
    addMiss(sentByJr, now, isLong, partialHold, heldPercentage);
  }
  fMaxCombo = std::max<std::int32_t>(fMaxCombo, fCombo);
  const std::int64_t weighted = 3LL * fCounts[kJust] + 2LL * fCounts[kGreat] + fCounts[kGood];
  fAchievementRate = fNoteCount > 0 ? static_cast<std::int32_t>(weighted * 1000 / (3LL * fNoteCount)) : 0;
}

// False for a second judgement of a note: it is logged and counts nothing, so the counts never exceed the judged
// notes. An index outside the chart is logged and still counted, since it names no entry to keep once.
bool CScoreInfo::storeResult(std::int32_t noteIndex, std::int32_t kind) {
  if (noteIndex < 0 || noteIndex >= fNoteCount) {
    writeDebugLog("ERROR:out of range objIdx = %d FILE: %s LINE: %d\n", noteIndex, VK_SOURCE_PATH, __LINE__);
    return true;
  }
  std::int32_t& result = fResults[static_cast<std::size_t>(noteIndex)];
  if (result != kNotJudged) {
    writeDebugLog("ERROR:already input data objIdx = %d type = %d FILE: %s LINE: %d\n", noteIndex, kind,
                  VK_SOURCE_PATH, __LINE__);
    return false;
  }
  result = kind;
  ++fJudgedCount;
  return true;
}

void CScoreInfo::addHit(std::int32_t kind) {
  fCounts[static_cast<std::size_t>(kind)] = fCounts[static_cast<std::size_t>(kind)] + 1;
  fScore = fScore + kHitPoints[kind];
  fCombo = fCombo + 1;
}

void CScoreInfo::addMiss(bool sentByJr, std::int32_t now, bool isLong, bool partialHold,
                         std::int32_t heldPercentage) {
  fCounts[kMiss] = fCounts[kMiss] + 1;
  std::int32_t cost = kMissPoints;
  if (isLong) {
    cost = !partialHold                           ? kUnheldLongMissPoints
           : heldPercentage > kMostlyHeldPercentage ? kMostlyHeldMissPoints
                                                    : kPartlyHeldMissPoints;
  }
  if (sentByJr) {
    cost += kJrDamagePoints;
    startJrPopUp(now, false);
  }
  fScore = std::max(fScore - cost, 0);
  fCombo = 0;
}

void CScoreInfo::addJrBonus(std::int32_t now) {
  fJrCount = fJrCount + 1;
  fScore = fScore + kJrBonusPoints;
  startJrPopUp(now, true);
}

void CScoreInfo::startJrPopUp(std::int32_t now, bool bonus) {
  fJrPopUpTime = now;
  fJrPopUpIsBonus = bonus;
}

void CScoreInfo::addEndBonus(std::int32_t amount, int image, std::int32_t now) {
  fPendingBonus = amount;
  fBonusPopUpImage = image;
  fBonusPopUpTime = now;
}

int CScoreInfo::getEndBonusImage(std::int32_t missCount) const {
  return missCount >= 0 && missCount < kEndBonusImageCount ? fEndBonusImages[static_cast<std::size_t>(missCount)]
                                                            : -1;
}

std::int32_t CScoreInfo::getCount(std::int32_t kind) const {
  return kind >= kJust && kind <= kMiss ? static_cast<std::int32_t>(fCounts[static_cast<std::size_t>(kind)]) : 0;
}

void CScoreInfo::draw(std::int32_t now) {
  drainBonus();
  drawDigits();
  drawPopUp(now);
}

void CScoreInfo::drainBonus() {
  const std::int32_t step = std::min<std::int32_t>(fPendingBonus, kBonusStep);
  if (step > 0) {
    fScore = fScore + step;
    fPendingBonus = fPendingBonus - step;
  }
}

// The digit of weight 10^j lies at 360 + 32 (D - 2 - 2j): the row of D digits is centred on x 360.
void CScoreInfo::drawDigits() const {
  const std::int32_t score = fScore;
  if (fDigitImages == nullptr || score < 0) {
    return;
  }
  const int digits = decimalDigits(score);
  std::int32_t weight = 1;
  for (int j = 1; j < digits; ++j) {
    weight *= 10;
  }
  for (int j = digits - 1; j >= 0; --j, weight /= 10) {
    const int x = kDigitRowCentreX + kDigitWidth / 2 * (digits - 2 - 2 * j);
    drawScaledImageStretched(x, fDigitRowY, x + kDigitWidth, fDigitRowY + kDigitHeight,
                             fDigitImages[score / weight % 10], 1);
  }
}

// An end bonus that is showing hides a JR pop-up.
void CScoreInfo::drawPopUp(std::int32_t now) const {
  const std::int32_t sinceBonus = now - fBonusPopUpTime;
  const bool bonus = sinceBonus < kPopUpLife;
  const std::int32_t e = bonus ? sinceBonus : now - fJrPopUpTime;
  if (e >= kPopUpLife) {
    return;
  }
  const int image = bonus ? static_cast<int>(fBonusPopUpImage) : fJrPopUpIsBonus ? fJrBonusImage : fJrDamageImage;
  int alpha = kOpaque;
  int x = kPopUpX;
  if (e < kPopUpFade) {
    alpha = e * kOpaque / kPopUpFade;
    x = kPopUpX + (kPopUpFade - e) * kPopUpSlide / kPopUpFade;
  } else if (e >= kPopUpHoldEnd) {
    alpha = (kPopUpLife - e) * kOpaque / kPopUpFade;
    x = kPopUpX + (kPopUpHoldEnd - e) * kPopUpSlide / kPopUpFade;
  }
  SetDrawBlend(kBlendAlpha, alpha);
  drawScaledImage(x, fPopUpY, image, 1);
  SetDrawBlend(kBlendAlpha, kOpaque);
}

}  // namespace playmode::playData
