/*
 * Moves and draws a long note each frame from its phase. Before its last path segment starts, the
 * body has no length. While it is held, the head is pinned and the body shrinks. Once broken, it
 * drifts and fades. Otherwise the body grows from the segment start, then trails at a fixed
 * length. beginHold and breakHold, called by the judge, switch the phases.
 */
#include "playmode/object/CLongObject.h"

#include <algorithm>
#include <cstdint>

#include "platform/kit/KitDraw.h"
#include "playmode/object/ObjMath.h"
#include "playmode/object/ObjMessages.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/ScaledDrawing.h"

namespace playmode::object {

namespace {

constexpr int kBodyPivotX = 32;
constexpr int kBodyPivotY = 60;
constexpr double kBodyImageLength = 120.0;
constexpr int kBrokenAlpha = 100;
constexpr double kHoldLightTurnMs = 800.0;
constexpr int kHoldEffectFrames = 3;
constexpr int kMissKind = 3;

// The sum is taken in 64 bits so that two large coordinates cannot overflow before halving.
int midway(int a, int b) { return static_cast<int>((static_cast<std::int64_t>(a) + b) / 2); }

}  // namespace

int CLongObject::setSubVar(const CObjInfo& info) {
  if (info.fEndTime < targetTime) {
    writeDebugLog("ERROR: setVar = %d targetTime = %d FILE = %s LINE = %d\n", info.fEndTime, targetTime, VK_SOURCE_PATH,
                  __LINE__);
    showErrorMessage(kBuildErrorMessageLine);
    return 0;
  }
  fEndTime = info.fEndTime;
  fEndJudgeSound = info.fEndJudgeSound;
  // The start judgement stays unjudged until beginHold stores the judge's one.
  fStartJudge = kNotJudged;
  return 1;
}

int CLongObject::setLongGraphic(int headImage, int tailImage, int bodyImage, const HoldLightImages& holdLights) {
  fHeadImage = headImage;
  fTailImage = tailImage;
  fBodyImage = bodyImage;
  fHoldLights = holdLights;
  getLogicalImageSize(headImage, &fImageWidth, &fImageHeight);
  return 1;
}

void CLongObject::beginHold(int time, int startJudge) {
  fHoldStartTime = time;
  // This is the length the body shrinks from: moveHeld scales it down to 0 at fEndTime, and
  // moveBroken uses it for the drift speed.
  fBodyLengthAtHold = static_cast<int>(fBodyLength);
  fHoldPos.store(fNowPos.load());
  fStartJudge = startJudge;
  // Stored last, with release, so a thread that sees isHolding() true also sees the hold time,
  // length and point written before it.
  fHolding.store(true, std::memory_order_release);
}

void CLongObject::breakHold(int time) {
  fBreakTime = time;
  fBodyLengthAtBreak = static_cast<int>(fBodyLength);
  fHolding.store(false, std::memory_order_release);
  fBroken.store(true, std::memory_order_release);
}

// ---- position ----

void CLongObject::moveTo(int time) {
  followPathTo(time);
  // When the note cannot turn to its move vector, the tail, body and broken expiry are all left as
  // they were for this frame.
  if (!turnToMoveVec()) {
    const ObjPoint move = fMoveVec.load();
    writeDebugLog("CLongObject::setNowAllImgPos: gap == 0 ,deltaPrevPos(%d,%d)", move.x, move.y);
    return;
  }
  updateSegmentStart();
  const int length = truncateToInt(fLength);
  // Before the head reaches its last segment, the tail sits on the head and the body has no
  // length.
  if (time < fSegStartTime) {
    fTailPos.store(fNowPos.load());
    fBodyLength = 0;
  } else if (isHolding()) {
    moveHeld(time, length);
  } else if (isBroken()) {
    moveBroken(time, length);
  } else {
    growOrFollow(time, length);
  }
  // 400 ms after the break, the note finishes itself as an untouched miss at the place it has
  // drifted to.
  if (isBroken() && static_cast<std::int64_t>(time) - fBreakTime > kBrokenLifetime) {
    const ObjPoint now = fNowPos.load();
    vanish(time, now.x, now.y, false, kMissKind);
  }
}

// Where the head passed the start of the last segment of its path: the body grows from there.
void CLongObject::updateSegmentStart() {
  // The flag becomes index 0 or 1 into the reflection points.
  const int direction = objStartDirection != 0;
  switch (ReflectionNum) {
    case 0:
      // A derived note starts from its creation time, and any other note from its move start; both
      // start at the create point.
      fSegStartTime = hasDerivationPointer() ? static_cast<int>(createTime) : static_cast<int>(moveStartTime);
      fSegStartPos.store(createPos.load());
      break;
    case 1:
      fSegStartTime = static_cast<int>(fReflectionTime[0]);
      fSegStartPos.store(ReflecPosType1[direction]);
      break;
    default:
      fSegStartTime = static_cast<int>(fReflectionTime[1]);
      fSegStartPos.store(ReflecPosType2[1][direction]);
      break;
  }
}

ObjPoint CLongObject::behindHead(ObjPoint head, int bodyLength, int length) const {
  // A zero length would divide by zero, so the tail is put on the head.
  if (length == 0) return head;
  const ObjPoint move = fMoveVec.load();
  return {head.x - mulDiv(move.x, bodyLength, length), head.y - mulDiv(move.y, bodyLength, length)};
}

void CLongObject::moveHeld(int time, int length) {
  const ObjPoint head = fHoldPos.load();
  fNowPos.store(head);
  // Keeps the span below at least 1 so the division never divides by zero.
  if (fEndTime <= fHoldStartTime) fHoldStartTime = fEndTime - 1;
  const std::int64_t span = static_cast<std::int64_t>(fEndTime) - fHoldStartTime;
  // The body shrinks in a straight line. For example, a hold at 1000 ms with a body of 200 and an
  // end at 1400 ms gives (1400−1200)·200/400 = 100 at 1200 ms, and 0 at the end.
  fBodyLength = static_cast<int>((static_cast<std::int64_t>(fEndTime) - time) * fBodyLengthAtHold / span);
  fTailPos.store(behindHead(head, fBodyLength, length));
}

void CLongObject::moveBroken(int time, int length) {
  // A break is always after a hold began, whose span is at least 1; the guard keeps a break without a hold safe.
  const std::int64_t span = std::max<std::int64_t>(1, static_cast<std::int64_t>(fEndTime) - fHoldStartTime);
  // The head keeps the pace at which the held body was shrinking. With 200 over a 400 ms span,
  // that is 0.5 units per ms, so 100 ms after the break it is 50 units past the hold point, along
  // the unit move direction (move/length).
  const std::int64_t travelled = (static_cast<std::int64_t>(time) - fBreakTime) * fBodyLengthAtHold;
  const ObjPoint move = fMoveVec.load();
  const ObjPoint hold = fHoldPos.load();
  const ObjPoint head{hold.x + static_cast<int>(travelled * move.x / span / length),
                      hold.y + static_cast<int>(travelled * move.y / span / length)};
  fNowPos.store(head);
  fTailPos.store(behindHead(head, fBodyLength, length));
}

void CLongObject::growOrFollow(int time, int length) {
  const ObjPoint now = fNowPos.load();
  // The note grows while the time since the segment start is less than its hold duration (end −
  // target) and the body is under 257. The tail stays pinned at the segment start, and the body is
  // the head's distance from it.
  const bool growing = static_cast<std::int64_t>(fEndTime) - targetTime >
                           static_cast<std::int64_t>(time) - fSegStartTime &&
                       fBodyLength < kGrowingBodyLimit;
  if (growing) {
    const ObjPoint segmentStart = fSegStartPos.load();
    fTailPos.store(segmentStart);
    fBodyLength = truncatedDistance(segmentStart, now);
  } else {
    // Once the growth has ended, the tail trails the head at the last body length along the move
    // vector.
    fTailPos.store(behindHead(now, fBodyLength, length));
  }
}

// ---- drawing ----

void CLongObject::setBrokenBlend() const {
  // The alpha starts at 100 at the break and falls with the time since it, through mulDiv over the
  // 400 ms lifetime.
  SetDrawBlend(kBlendAlpha,
               kBrokenAlpha + mulDiv(static_cast<std::int64_t>(fBreakTime) - fNowTime, kBrokenAlpha, kBrokenLifetime));
}

void CLongObject::drawHead() const {
  const bool broken = isBroken();
  if (broken) setBrokenBlend();
  const ObjPoint now = fNowPos.load();
  drawScaledImageRotated(now.x, now.y, 1.0, fAngle + kHalfTurn, fHeadImage);
  if (broken) SetDrawBlend(kBlendAlpha, 255);
}

void CLongObject::drawHoldLights() {
  const ObjPoint now = fNowPos.load();
  const int judgementLight = fHoldLights.forJudgement(fStartJudge);
  if (judgementLight != -1) drawScaledImageRotated(now.x, now.y, 1.0, fNowTime / kHoldLightTurnMs, judgementLight);
  // The frame cycles 0, 1, 2, so the end light shows on two draws out of every three.
  const int frame = fHoldEffectFrame;
  if (frame != 0) {
    const ObjPoint tail = fTailPos.load();
    drawScaledImageRotated(tail.x, tail.y, 1.0, fAngle + kHalfTurn, fHoldLights.endLight);
  }
  fHoldEffectFrame = (frame + 1) % kHoldEffectFrames;
}

void CLongObject::drawActive() {
  const bool fading = beginFadeIn();
  const bool holding = isHolding();
  const bool broken = isBroken();
  // The concurrence and JR marks are only shown while the note is neither held nor broken.
  if (!holding && !broken) drawConcurrenceMark();
  if (fHeadImage == -1) {
    writeDebugLog("ERROR: FILE %s LINE %d\n", VK_SOURCE_PATH, __LINE__);
    drawNoteImage();
  } else {
    drawHead();
    if (holding) drawHoldLights();
  }
  drawChainLink();
  if (fading) SetDrawBlend(kBlendAlpha, 255);
  if (!holding && !broken) drawJrMark();
}

void CLongObject::drawBody() {
  if (!isActive()) return;
  const bool broken = isBroken();
  if (broken) setBrokenBlend();
  const ObjPoint now = fNowPos.load();
  const ObjPoint tail = fTailPos.load();
  const double angle = fAngle + kHalfTurn;
  // The body image is 120 long and is stretched by bodyLength/120 around the midpoint of head and
  // tail; a body of 240 is drawn at scale 2.0. The tail and head are then drawn over it.
  drawScaledImageRotatedXY(midway(now.x, tail.x), midway(now.y, tail.y), kBodyPivotX, kBodyPivotY, 1.0,
                           fBodyLength / kBodyImageLength, angle, fBodyImage, 1);
  drawScaledImageRotated(tail.x, tail.y, 1.0, angle, fTailImage);
  drawScaledImageRotated(now.x, now.y, 1.0, angle, fHeadImage);
  if (broken) SetDrawBlend(kBlendAlpha, 255);
}

}  // namespace playmode::object
