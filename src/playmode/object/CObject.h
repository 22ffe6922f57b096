// One note of one side in flight: its times, start and judge points, its straight or wall-reflected path, where it
// is at a given play time, how it draws itself and how it ends. Built and filled by the note builder, started by
// the display loop or a hit gold note, moved and drawn by the display loop, ended by the judge.
//
// Threads: the display thread starts, moves and draws notes; the judge, touch and auto-player threads end them,
// launch derived notes and redirect them by JR. Every value both sides touch is atomic; a changed path is written
// before the state that makes it visible (release), and readers take the state first (acquire).
#pragma once

#include <atomic>
#include <vector>

#include "playmode/object/AtomicPoint.h"
#include "playmode/object/CObjInfo.h"
#include "playmode/object/IReflecEffect.h"
#include "playmode/object/ObjPoint.h"
#include "playmode/object/PlayFieldGeometry.h"
#include "playmode/object/RelaxedAtomic.h"

namespace playmode::object {

class CGoldObject;
class CLongObject;

// Live note objects; every constructor adds 1, every destructor takes 1 away.
extern std::atomic<int> g_liveObjCount;
extern std::atomic<int> g_liveGoldObjCount;

class CObject {
 public:
  enum State { kWaiting = 0, kMoving = 1, kLaunched = 2, kSentByJr = 3, kFinished = 4 };
  enum Kind { kTopKind = 0, kNormalKind = 1, kGoldKind = 2 };
  static constexpr int kNotJudged = 4;

  virtual ~CObject();
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  // Finishes the note at (x, y) with a judgement kind 0..3. 1; 0 when refused.
  virtual int vanish(int time, int x, int y, bool touched, int resultKind);
  // Draws the note if it is moving (states 1 to 3).
  void draw();
  // Moves the note to its position at `time` if it is moving.
  void setNowAllImgPos(int time);

  virtual bool isLong() const = 0;
  virtual bool isTop() const = 0;
  bool isVertical() const { return fVertical; }
  virtual bool isGold() const { return false; }
  int getObjKind() const;
  int getLaneSlot() const { return fLaneSlot; }
  bool hasPrevChainObj() const { return prevChainObj != nullptr; }
  bool hasNextChainObj() const { return nextChainObj != nullptr; }
  bool hasDerivationPointer() const { return fDerivationPointer != nullptr; }
  CObject* getRootChainObj() const { return rootChainObj; }
  CObject* getLastChainObj() const { return lastChainObj; }
  int getReflectionNum() const { return ReflectionNum; }
  int getObjStartDirection() const { return objStartDirection; }
  int getMoveState() const { return getState(); }
  bool hasJudgeSound() const { return fJudgeSound; }
  int getCreateTime() const { return createTime; }
  int getTargetTime() const { return targetTime; }
  int getState() const { return fState.load(std::memory_order_acquire); }
  int getPlayer() const { return player; }
  int getIndex() const { return index; }
  bool isChainChild() const { return hasPrevChainObj(); }
  CObject* getChainRoot() const { return rootChainObj; }
  CObject* getChainLast() const { return lastChainObj; }
  CObject* getPrevChainObj() const { return prevChainObj; }
  CObject* getNextChainObj() const { return nextChainObj; }
  CGoldObject* getDerivationPointer() const { return fDerivationPointer; }
  virtual const std::vector<CObject*>* getDerivationList() const { return nullptr; }
  bool isActive() const;
  virtual CGoldObject* asGold() { return nullptr; }
  virtual CLongObject* asLong() { return nullptr; }

  // Checks and takes the build record. 1; 0 (logged, the user has seen a message) when refused.
  int setVar(CObjInfo info);
  // 1 when the record is valid; 0 after logging the first fault.
  int checkObjInfo(const CObjInfo& info) const;
  // The class's own part of the filling. 1; 0 when refused.
  virtual int setSubVar(const CObjInfo& info);
  // Note image, chain link, JR mark, concurrence mark; the note's logical size comes from its image. 1.
  int setGraphic(int noteImage, int chainImage, int jrImage, int concImage);

  // Leaves the waiting state: touched = launched by a hit gold note from (x, y) with its prepared reflections;
  // otherwise a straight path (a derived note from (x, y)). Does nothing on a started note. 1.
  int startMove(int time, bool touched, int x, int y);
  // Redirects a derived note after a JR flick: direction 1 leaves towards the left wall first, any other value the
  // right one. 1; 0 (logged, error screen handed to the drawing thread) for a note that is not derived.
  int sendJr(int direction);

  // Read-outs for the judge, the auto player, the effects and tests.
  ObjPoint getCreatePos() const { return createPos.load(); }
  ObjPoint getTargetPos() const { return targetPos; }
  ObjPoint getNowPos() const { return fNowPos.load(); }
  ObjPoint getMoveVec() const { return fMoveVec.load(); }
  int getNowTime() const { return fNowTime; }
  int getMoveStartTime() const { return moveStartTime; }
  int getReflectionMaxNum() const { return ReflectionMaxNum; }
  int getReflectionTime(int reflection) const { return fReflectionTime[reflection != 0]; }
  ObjPoint getReflecPosType1(int direction) const { return ReflecPosType1[direction != 0]; }
  ObjPoint getReflecPosType2(int reflection, int direction) const {
    return ReflecPosType2[reflection != 0][direction != 0];
  }
  int getReflectedCount() const { return fReflectedCount; }
  bool isConcurrent() const { return fConcurrent; }
  int getConcNum() const { return concNum; }
  float getAngle() const { return fAngle; }
  float getChainScale() const { return fChainScale; }
  int getResult() const { return fResult; }
  int getVanishTime() const { return vanishTime; }
  ObjPoint getVanishPos() const { return vanishPos.load(); }
  int getNoteImage() const { return fNoteImage; }
  int getImageWidth() const { return fImageWidth; }
  int getImageHeight() const { return fImageHeight; }

  // The position at fNowTime, read directly by the judge, the auto player and the effects.
  AtomicPoint fNowPos{{UNSET_VALUE, UNSET_VALUE}};
  // The hit time the auto player plans for the note; only the auto player writes and reads it.
  RelaxedAtomic<int> fAutoPlayTime{0};

 protected:
  // vertical and laneSlot: the fixed-line flag and channel slot of a lane note (false, -1 for top notes).
  CObject(IReflecEffect* reflecEffect, bool vertical, int laneSlot);

  virtual void moveTo(int time) = 0;
  virtual void drawActive() = 0;

  void publishState(int state) { fState.store(state, std::memory_order_release); }
  // Steps shared by every class: chain following, the start-time guard and the position on the path.
  void followPathTo(int time);
  // fLength and fAngle from the segment vector; false when the vector has length 0.
  bool turnToMoveVec();
  void computePathTiming();
  // Fade-in while the note waits at its start point; true when the blend was changed.
  bool beginFadeIn() const;
  void drawConcurrenceMark() const;
  void drawNoteImage() const;
  void drawChainLink();
  void drawJrMark() const;
  void logReflecTypeError(int line) const;
  void postSystemError() const;

  int index = UNSET_VALUE;
  RelaxedAtomic<int> createTime{UNSET_VALUE};
  int targetTime = UNSET_VALUE;
  AtomicPoint createPos{{UNSET_VALUE, UNSET_VALUE}};
  ObjPoint targetPos{UNSET_VALUE, UNSET_VALUE};
  int player = 1;
  bool fConcurrent = false;
  int concNum = UNSET_VALUE;
  bool fJudgeSound = false;
  CObject* rootChainObj = nullptr;
  CObject* lastChainObj = nullptr;
  CObject* prevChainObj = nullptr;
  CObject* nextChainObj = nullptr;
  CGoldObject* fDerivationPointer = nullptr;
  RelaxedAtomic<int> moveStartTime{UNSET_VALUE};
  CObject* nextIndexObj = nullptr;
  CObject* prevIndexObj = nullptr;
  RelaxedAtomic<int> ReflectionNum{UNSET_VALUE};
  RelaxedAtomic<int> objStartDirection{UNSET_VALUE};
  int ReflectionMaxNum = UNSET_VALUE;
  ObjPoint ReflecPosType1[2] = {CObjInfo::kUnsetPoint, CObjInfo::kUnsetPoint};
  ObjPoint ReflecPosType2[2][2] = {{CObjInfo::kUnsetPoint, CObjInfo::kUnsetPoint},
                                   {CObjInfo::kUnsetPoint, CObjInfo::kUnsetPoint}};
  RelaxedAtomic<int> fReflectionTime[2] = {UNSET_VALUE, UNSET_VALUE};
  RelaxedAtomic<int> fReflectedCount{0};
  IReflecEffect* fReflecEffect;
  int fChainImage = -1;
  int fConcImage = -1;
  int fJrImage = -1;
  int fNoteImage = -1;
  int fImageWidth = 0;
  int fImageHeight = 0;
  AtomicPoint fMoveVec{{UNSET_VALUE, UNSET_VALUE}};
  RelaxedAtomic<int> fResult{kNotJudged};
  RelaxedAtomic<int> fDist[3] = {0, 0, 0};
  RelaxedAtomic<int> totalDist{0};
  AtomicPoint fChainVec;
  RelaxedAtomic<float> fAngle{0.0f};
  RelaxedAtomic<float> fChainScale{0.0f};
  RelaxedAtomic<float> fLength{0.0f};
  RelaxedAtomic<int> fNowTime{UNSET_VALUE};
  RelaxedAtomic<int> vanishTime{UNSET_VALUE};
  AtomicPoint vanishPos{{UNSET_VALUE, UNSET_VALUE}};
  bool fVertical;
  int fLaneSlot;

 private:
  ObjPoint positionOnPath(int time);
  void showWallFlash(int time);
  void setMoveStartTime(int time);
  // The start of this note alone; false when it had already started.
  bool startAlone(int time, bool touched, int x, int y);

  std::atomic<int> fState{kWaiting};
};

}  // namespace playmode::object
