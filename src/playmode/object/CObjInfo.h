// The build record of one note: everything the note builder decides about it (times, points, chain and gold links,
// wall points), handed by value to CObject::setVar, which checks it before the note takes it.
#pragma once

#include <vector>

#include "playmode/object/ObjPoint.h"
#include "playmode/object/PlayFieldGeometry.h"

namespace playmode::object {

class CObject;
class CGoldObject;

class CObjInfo {
 public:
  static constexpr ObjPoint kUnsetPoint{UNSET_VALUE, UNSET_VALUE};

  int index = UNSET_VALUE;
  ObjPoint createPos = kUnsetPoint;
  ObjPoint targetPos = kUnsetPoint;
  int createTime = UNSET_VALUE;
  int targetTime = UNSET_VALUE;
  int player = 1;
  bool fConcurrent = false;
  int concNum = UNSET_VALUE;
  int fEndTime = UNSET_VALUE;  // long notes only
  bool fJudgeSound = false;
  bool fEndJudgeSound = false;
  CObject* rootChainObj = nullptr;
  CObject* lastChainObj = nullptr;
  CObject* prevChainObj = nullptr;
  CObject* nextChainObj = nullptr;
  CGoldObject* fDerivationPointer = nullptr;
  std::vector<CObject*> fDerivationList;  // gold notes only: the other side's notes its hit launches
  int ReflectionNum = UNSET_VALUE;
  int objStartDirection = UNSET_VALUE;
  int ReflectionMaxNum = UNSET_VALUE;
  ObjPoint ReflecPosType1[2] = {kUnsetPoint, kUnsetPoint};  // [direction]
  ObjPoint ReflecPosType2[2][2] = {{kUnsetPoint, kUnsetPoint}, {kUnsetPoint, kUnsetPoint}};  // [reflection][direction]
  int fReflectionTime[2] = {UNSET_VALUE, UNSET_VALUE};
  CObject* nextIndexObj = nullptr;
  CObject* prevIndexObj = nullptr;
};

}  // namespace playmode::object
