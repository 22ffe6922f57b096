/*
 * Implements one note's life. setVar checks and copies a build record, startMove leaves the
 * waiting state, followPathTo places the note on its straight or wall-reflected path each frame,
 * and the draw helpers render it. Wall times come from splitting the flight time in proportion to
 * the lengths of the path's segments. State changes are published after the values they cover, so
 * a reader that sees the state sees them too. A chain follower copies its start point, reflection
 * count and direction from the note before it on every frame.
 */
#include "playmode/object/CObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/kit/KitDraw.h"
#include "playmode/object/ObjMath.h"
#include "playmode/object/ObjMessages.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/PostedErrorMessages.h"
#include "utility/ScaledDrawing.h"

namespace playmode::object {

std::atomic<int> g_liveObjCount{0};
std::atomic<int> g_liveGoldObjCount{0};

namespace {

// The link image turns about (kChainPivotX, kChainPivotY) and stretches by kChainScalePerPixel for
// each pixel the gap exceeds kChainImageLength.
constexpr int kChainPivotX = 6;
constexpr int kChainPivotY = 32;
constexpr double kChainImageLength = 64.0;
constexpr double kChainScalePerPixel = 0.015625;
constexpr int kJrMarkBehind = 30;

bool anyNegative(ObjPoint a, ObjPoint b) { return a.x < 0 || a.y < 0 || b.x < 0 || b.y < 0; }

// The angle of a vector from the vertical, in single precision.
float angleFromVertical(ObjPoint v, float length) {
  // Clamping keeps asin in its domain when float rounding pushes |x| / length just past 1.
  return std::asin(std::clamp(static_cast<float>(v.x) / length, -1.0f, 1.0f));
}

}  // namespace

CObject::CObject(IReflecEffect* reflecEffect, bool vertical, int laneSlot)
    : fReflecEffect(reflecEffect), fVertical(vertical), fLaneSlot(laneSlot) {
  g_liveObjCount.fetch_add(1);
}

CObject::~CObject() {
  // fetch_sub returns the count before this object, so left is the count after it.
  const int left = g_liveObjCount.fetch_sub(1) - 1;
  if (left <= 0) writeDebugLog("noteObj all dest end %d\n", left);
}

int CObject::getObjKind() const {
  if (isGold()) return kGoldKind;
  return isTop() ? kTopKind : kNormalKind;
}

bool CObject::isActive() const {
  const int state = getState();
  return state == kMoving || state == kLaunched || state == kSentByJr;
}

// Time, position and result are stored before kFinished is published, so a reader that sees the
// state also sees them.
int CObject::vanish(int time, int x, int y, bool /*touched*/, int resultKind) {
  vanishTime = time;
  vanishPos.store({x, y});
  fResult = resultKind;
  publishState(kFinished);
  return 1;
}

void CObject::draw() {
  if (isActive()) drawActive();
}

void CObject::setNowAllImgPos(int time) {
  if (isActive()) moveTo(time);
}

// ---- filling ----

int CObject::checkObjInfo(const CObjInfo& info) const {
  // Tests the fields in a fixed order and logs only the first fault. Wall points are checked only
  // up to the reflection count the record allows, and every record other than index 0 must link
  // the previous one.
  if (info.concNum < 1) {
    writeDebugLog("ERROR: concNum = %d\n", info.concNum);
  } else if (info.createPos.x < 0 || info.createPos.y < 0) {
    writeDebugLog("ERROR: createPos( %d , %d )\n", info.createPos.x, info.createPos.y);
  } else if (info.targetPos.x < 0 || info.targetPos.y < 0) {
    writeDebugLog("ERROR: targetPos( %d , %d )\n", info.targetPos.x, info.targetPos.y);
  } else if (info.createTime == UNSET_VALUE) {
    writeDebugLog("ERROR: createTime = %d\n", info.createTime);
  } else if (info.targetTime < 0) {
    writeDebugLog("ERROR: targetTime = %d\n", info.targetTime);
  } else if (info.index < 0) {
    writeDebugLog("ERROR: index = %d\n", info.index);
  } else if (info.objStartDirection != 0 && info.objStartDirection != 1) {
    writeDebugLog("ERROR: objStartDirection = %d\n", info.objStartDirection);
  } else if (info.player != 1 && info.player != 2) {
    writeDebugLog("ERROR: player = %d\n", info.player);
  } else if (info.ReflectionMaxNum < 0 || info.ReflectionMaxNum > 2) {
    writeDebugLog("ERROR: ReflectionMaxNum = %d\n", info.ReflectionMaxNum);
  } else if (info.ReflectionMaxNum >= 1 && anyNegative(info.ReflecPosType1[0], info.ReflecPosType1[1])) {
    writeDebugLog("ERROR: ReflecPosType1( ( %d , %d ),( %d , %d ))\n", info.ReflecPosType1[0].x,
                  info.ReflecPosType1[0].y, info.ReflecPosType1[1].x, info.ReflecPosType1[1].y);
  } else if (info.ReflectionMaxNum == 2 && anyNegative(info.ReflecPosType2[0][0], info.ReflecPosType2[0][1])) {
    writeDebugLog("ERROR: ReflecPosType2[0]( ( %d , %d ),( %d , %d ))\n", info.ReflecPosType2[0][0].x,
                  info.ReflecPosType2[0][0].y, info.ReflecPosType2[0][1].x, info.ReflecPosType2[0][1].y);
  } else if (info.ReflectionMaxNum == 2 && anyNegative(info.ReflecPosType2[1][0], info.ReflecPosType2[1][1])) {
    writeDebugLog("ERROR: ReflecPosType2[1]( ( %d , %d ),( %d , %d ))\n", info.ReflecPosType2[1][0].x,
                  info.ReflecPosType2[1][0].y, info.ReflecPosType2[1][1].x, info.ReflecPosType2[1][1].y);
  } else if (info.ReflectionNum < 0 || info.ReflectionNum > 2) {
    writeDebugLog("ERROR: ReflectionNum = %d\n", info.ReflectionNum);
  } else if (info.index != 0 && info.prevIndexObj == nullptr) {
    writeDebugLog("ERROR: prevIndexObj = %d\n", 0);
  } else {
    return 1;
  }
  return 0;
}

// Nothing is written when the check fails. Otherwise the run-time values are reset so the note
// starts unjudged and unplaced, and kWaiting is published before setSubVar runs. A failing
// subclass part leaves the base fields filled.
int CObject::setVar(CObjInfo info) {
  if (!checkObjInfo(info)) {
    writeDebugLog("ERROR: index = %d FILE = %s LINE = %d\n", info.index, VK_SOURCE_PATH, __LINE__);
    showErrorMessage(kBuildErrorMessage);
    return 0;
  }
  index = info.index;
  createPos.store(info.createPos);
  targetPos = info.targetPos;
  createTime = info.createTime;
  targetTime = info.targetTime;
  player = info.player;
  fConcurrent = info.fConcurrent;
  concNum = info.concNum;
  fJudgeSound = info.fJudgeSound;
  rootChainObj = info.rootChainObj;
  lastChainObj = info.lastChainObj;
  prevChainObj = info.prevChainObj;
  nextChainObj = info.nextChainObj;
  fDerivationPointer = info.fDerivationPointer;
  ReflectionNum = info.ReflectionNum;
  ReflectionMaxNum = info.ReflectionMaxNum;
  objStartDirection = info.objStartDirection;
  for (int i = 0; i < 2; ++i) {
    fReflectionTime[i] = info.fReflectionTime[i];
    ReflecPosType1[i] = info.ReflecPosType1[i];
    ReflecPosType2[i][0] = info.ReflecPosType2[i][0];
    ReflecPosType2[i][1] = info.ReflecPosType2[i][1];
  }
  nextIndexObj = info.nextIndexObj;
  prevIndexObj = info.prevIndexObj;
  fNowTime = UNSET_VALUE;
  fNowPos.store(CObjInfo::kUnsetPoint);
  fMoveVec.store(CObjInfo::kUnsetPoint);
  fResult = kNotJudged;
  publishState(kWaiting);
  if (!setSubVar(info)) {
    writeDebugLog("ERROR: index = %d FILE = %s LINE = %d\n", info.index, VK_SOURCE_PATH, __LINE__);
    return 0;
  }
  return 1;
}

int CObject::setSubVar(const CObjInfo& /*info*/) { return 1; }

int CObject::setGraphic(int noteImage, int chainImage, int jrImage, int concImage) {
  fNoteImage = noteImage;
  fChainImage = chainImage;
  fJrImage = jrImage;
  fConcImage = concImage;
  getLogicalImageSize(noteImage, &fImageWidth, &fImageHeight);
  return 1;
}

// ---- starting and redirecting ----

int CObject::startMove(int time, bool touched, int x, int y) {
  if (!startAlone(time, touched, x, y)) return 1;
  if (rootChainObj == nullptr || !rootChainObj->hasDerivationPointer()) return 1;
  // The chain behind a derived head starts with it, each follower as far as the first one already started.
  for (CObject* follower = nextChainObj; follower != nullptr; follower = follower->nextChainObj) {
    if (!follower->startAlone(time, touched, x, y)) break;
  }
  return 1;
}

bool CObject::startAlone(int time, bool touched, int x, int y) {
  if (getState() != kWaiting) return false;
  int state = kMoving;
  // A launched note keeps its prepared reflections and leaves from the touch point. An unlaunched
  // note is reset to a straight path, unless its reflection count already exceeds the maximum,
  // which is logged and left as it is. A derived note still leaves from (x, y).
  if (touched) {
    state = kLaunched;
    createPos.store({x, y});
  } else {
    if (ReflectionNum > ReflectionMaxNum) {
      logReflecTypeError(__LINE__);
    } else {
      ReflectionNum = 0;
      objStartDirection = 0;
    }
    if (hasDerivationPointer()) createPos.store({x, y});
  }
  createTime = time;
  // Only notes without a derivation pointer wait at their start point until moveStartTime; derived
  // notes leave at once.
  if (!hasDerivationPointer()) setMoveStartTime(time);
  computePathTiming();
  moveTo(time);
  publishState(state);  // last: no other thread sees the note moving before its path is whole
  return true;
}

// Delays departure so the note covers the rest of the way at the speed of a note starting at the
// reference height. For example, targetTime 5000, time 3000, judge y 600, reference y 100 and
// start y 350 give 5000 - 250 * 2000 / 500 = 4000. The 64-bit product keeps large times from
// overflowing.
void CObject::setMoveStartTime(int time) {
  const ObjPoint create = createPos.load();
  const int reference = player == 1 ? kSpeedReferenceY1P : kSpeedReferenceY2P;
  const int span = targetPos.y - reference;
  if (span == 0) {  // no judge point lies at the reference height; a note aimed there leaves at once
    moveStartTime = time;
    return;
  }
  const std::int64_t left = static_cast<std::int64_t>(targetTime) - time;
  moveStartTime = static_cast<int>(targetTime - static_cast<std::int64_t>(targetPos.y - create.y) * left / span);
}

int CObject::sendJr(int direction) {
  if (!hasDerivationPointer()) {
    writeDebugLog("derivation pointer == NULL FILE = %s LINE = %d \n", VK_SOURCE_PATH, __LINE__);
    postSystemError();
    return 0;
  }
  if (getState() == kFinished) return 1;  // a finished note stays finished
  if (ReflectionNum > ReflectionMaxNum) {
    logReflecTypeError(__LINE__);
  } else {
    // The flick direction is inverted into the start-direction index. Top notes take one wall and
    // the others two, and the wall times are recomputed from the current createTime.
    objStartDirection = direction == 1 ? 0 : 1;
    ReflectionNum = isTop() ? 1 : 2;
    computePathTiming();
  }
  // Published after the new path, even when a bad reflection count left the old path in place.
  publishState(kSentByJr);
  return 1;
}

void CObject::logReflecTypeError(int line) const { writeDebugLog("ReflecTypeError:%s %d", VK_SOURCE_PATH, line); }

void CObject::postSystemError() const { postErrorMessage(kSystemErrorMessage); }

// ---- paths ----

void CObject::computePathTiming() {
  const int reflections = ReflectionNum;
  if (reflections != 1 && reflections != 2) return;
  const int direction = objStartDirection != 0;
  const ObjPoint create = createPos.load();
  const int start = createTime;
  const std::int64_t span = static_cast<std::int64_t>(targetTime) - start;
  if (reflections == 1) {
    const ObjPoint wall = ReflecPosType1[direction];
    fDist[0] = truncatedDistance(create, wall);
    fDist[1] = truncatedDistance(wall, targetPos);
    totalDist = fDist[0] + fDist[1];
  } else {
    const ObjPoint first = ReflecPosType2[0][direction];
    const ObjPoint second = ReflecPosType2[1][direction];
    fDist[0] = truncatedDistance(create, first);
    fDist[1] = truncatedDistance(first, second);
    fDist[2] = truncatedDistance(second, targetPos);
    totalDist = fDist[0] + fDist[1] + fDist[2];
  }
  const int total = totalDist;
  if (total == 0) {
    writeDebugLog("Error! totalDist == 0 %s %d\n", VK_SOURCE_PATH, __LINE__);
    return;
  }
  const int firstWall = static_cast<int>(start + span * fDist[0] / total);
  fReflectionTime[0] = firstWall;
  if (reflections == 2) fReflectionTime[1] = static_cast<int>(firstWall + span * fDist[1] / total);
}

// Finds the segment the time falls in by comparing it with the wall times, then interpolates along
// that segment. Any count above 1 is treated as two walls. The segment vector goes to fMoveVec for
// the heading and the JR mark.
ObjPoint CObject::positionOnPath(int time) {
  const ObjPoint create = createPos.load();
  const int direction = objStartDirection != 0;
  const int firstWall = fReflectionTime[0];
  const int secondWall = fReflectionTime[1];
  ObjPoint from = create;
  ObjPoint to = targetPos;
  int fromTime = createTime;
  int toTime = targetTime;
  switch (ReflectionNum) {
    case 0:
      if (!hasDerivationPointer()) {
        fromTime = moveStartTime;
        // A note still waiting stays at its start point but already points at its judge point.
        if (time <= fromTime) {
          fMoveVec.store(to - from);
          return create;
        }
        if (fromTime == UNSET_VALUE) writeDebugLog("ERROR:moveStartTime == UNSET_VALUE %d\n", index);
      }
      break;
    case 1:
      if (time < firstWall) {
        to = ReflecPosType1[direction];
        toTime = firstWall;
      } else {
        from = ReflecPosType1[direction];
        fromTime = firstWall;
      }
      break;
    default:
      if (time < firstWall) {
        to = ReflecPosType2[0][direction];
        toTime = firstWall;
      } else if (time < secondWall) {
        from = ReflecPosType2[0][direction];
        fromTime = firstWall;
        to = ReflecPosType2[1][direction];
        toTime = secondWall;
      } else {
        from = ReflecPosType2[1][direction];
        fromTime = secondWall;
      }
      break;
  }
  fMoveVec.store(to - from);
  return interpolate(from, fromTime, to, toTime, time);
}

// fReflectedCount only rises, so the flash fires once per wall, and passing both walls within one
// frame gives a single flash. It reads fNowPos, so it must run after the position is stored.
void CObject::showWallFlash(int time) {
  const int reflections = ReflectionNum;
  int passed = 0;
  if (reflections == 2 && time >= fReflectionTime[1]) {
    passed = 2;
  } else if (reflections >= 1 && time >= fReflectionTime[0]) {
    passed = 1;
  }
  if (passed <= fReflectedCount) return;
  fReflectedCount = passed;
  const ObjPoint now = fNowPos.load();
  if (fReflecEffect != nullptr) fReflecEffect->setEffect(now.x, now.y, time, player);
}

void CObject::followPathTo(int time) {
  fNowTime = time;
  // A follower takes the start point of the note before it on every frame. It rebuilds its wall
  // times only when that note's reflection count or direction has changed, as happens after a
  // launch or a JR flick.
  if (prevChainObj != nullptr) {
    createPos.store(prevChainObj->createPos.load());
    const int headReflections = prevChainObj->ReflectionNum;
    const int headDirection = prevChainObj->objStartDirection;
    if (ReflectionNum != headReflections || objStartDirection != headDirection) {
      if (ReflectionNum > ReflectionMaxNum) {
        logReflecTypeError(__LINE__);
      } else {
        ReflectionNum = headReflections;
        objStartDirection = headDirection;
        computePathTiming();
      }
    }
  }
  // Keeps createTime at least 10 before targetTime: equal times of 5000 become a createTime of
  // 4990.
  if (createTime >= targetTime) createTime = targetTime - 10;
  fNowPos.store(positionOnPath(time));
  showWallFlash(time);
}

bool CObject::turnToMoveVec() {
  const ObjPoint move = fMoveVec.load();
  const float length = vectorLength(move);
  fLength = length;
  // A zero vector leaves fAngle unchanged. Player 1's angle is mirrored and turned by half a turn.
  if (length == 0.0f) return false;
  float angle = angleFromVertical(move, length);
  if (player == 1) angle = static_cast<float>(-(angle + kHalfTurn));
  fAngle = angle;
  return true;
}

// ---- drawing ----

bool CObject::beginFadeIn() const {
  const int leaves = moveStartTime;
  const int now = fNowTime;
  // Alpha rises from 0 at createTime to 255 at moveStartTime: for a note created at 3000 and
  // leaving at 4000, it is 127 at 3500. Derived notes and notes already moving do not fade.
  if (hasDerivationPointer() || leaves <= now) return false;
  const int start = createTime;
  const std::int64_t span = static_cast<std::int64_t>(leaves) - start;
  if (span == 0) return false;
  SetDrawBlend(kBlendAlpha, static_cast<int>((static_cast<std::int64_t>(now) - start) * 255 / span));
  return true;
}

void CObject::drawConcurrenceMark() const {
  if (!fConcurrent) return;
  const ObjPoint now = fNowPos.load();
  drawScaledImageRotated(now.x, now.y, 1.0, std::sin(fNowTime / 2000.0), fConcImage);
}

void CObject::drawNoteImage() const {
  const ObjPoint now = fNowPos.load();
  // Top notes are turned to their heading about their centre; lane notes are drawn unrotated and
  // centred by their image size.
  if (isTop()) {
    drawScaledImageRotated(now.x, now.y, 1.0, fAngle + kHalfTurn, fNoteImage);
  } else {
    drawScaledImage(now.x - fImageWidth / 2, now.y - fImageHeight / 2, fNoteImage, 1);
  }
}

void CObject::drawChainLink() {
  // Writes fLength and fAngle, which turnToMoveVec also writes and drawJrMark reads, so the order
  // of the draw steps decides which values the later steps see.
  if (prevChainObj == nullptr || !prevChainObj->isActive()) return;
  const ObjPoint previous = prevChainObj->fNowPos.load();
  const ObjPoint link = fNowPos.load() - previous;
  fChainVec.store(link);
  const float length = vectorLength(link);
  fLength = length;
  if (length != 0.0f) {
    const float angle = angleFromVertical(link, length);
    fAngle = player == 2 ? -angle : angle;
  }
  // The link spans the gap between the two 64-pixel note images.
  const float scale = static_cast<float>((length - kChainImageLength) * kChainScalePerPixel);
  fChainScale = scale;
  if (scale > 0.0f) {
    drawScaledImageRotatedXY(previous.x + link.x / 2, previous.y + link.y / 2, kChainPivotX, kChainPivotY, 1.0, scale,
                             fAngle, fChainImage, 0);
  }
}

// Only in kSentByJr is the mark drawn, kJrMarkBehind pixels behind the note against its move
// vector: moving (0, 120) with fLength 120, the mark sits 30 pixels above the note.
void CObject::drawJrMark() const {
  if (getState() != kSentByJr) return;
  const int length = truncateToInt(fLength);
  if (length == 0) return;
  const ObjPoint move = fMoveVec.load();
  const ObjPoint now = fNowPos.load();
  drawScaledImageRotatedAboutPoint(now.x - mulDiv(kJrMarkBehind, move.x, length),
                                   now.y - mulDiv(kJrMarkBehind, move.y, length), 1.0, fAngle, fJrImage);
}

}  // namespace playmode::object
