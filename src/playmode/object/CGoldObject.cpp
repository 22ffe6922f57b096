/*
 * Counts the live gold notes as they are built and destroyed, and refuses a build record that
 * launches nothing. When the note ends, it records the end, marks itself finished and starts each
 * derived note from the end point.
 */
#include "playmode/object/CGoldObject.h"

#include "playmode/object/ObjMessages.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"

namespace playmode::object {

CGoldObject::CGoldObject(IReflecEffect* reflecEffect, bool vertical, int laneSlot)
    : CNotLongObject(reflecEffect, vertical, laneSlot) {
  g_liveGoldObjCount.fetch_add(1);
}

CGoldObject::~CGoldObject() {
  // fetch_sub returns the count before the decrement, so `left` is the count after it; the line is
  // logged when the last gold note goes.
  const int left = g_liveGoldObjCount.fetch_sub(1) - 1;
  if (left <= 0) writeDebugLog("goldObj all dest end %d\n", left);
}

int CGoldObject::vanish(int time, int x, int y, bool touched, int resultKind) {
  // Without derived notes the note is not finished at all: its time, result and state stay as they
  // were.
  if (fDerivationList.empty()) {
    writeDebugLog("derivation size == 0 FILE = %s LINE = %d \n", VK_SOURCE_PATH, __LINE__);
    writeDebugLog("vanishTime = %d vanishPos = (%d,%d) touch = %d \n", time, x, y, touched ? 1 : 0);
    postSystemError();
    return 0;
  }
  vanishTime = time;
  fResult = resultKind;
  // Published as finished before the derived notes move, so no derived note is started while this
  // note still counts as live.
  publishState(kFinished);
  for (CObject* derived : fDerivationList) derived->startMove(time, touched, x, y);
  return 1;
}

int CGoldObject::setSubVar(const CObjInfo& info) {
  if (info.fDerivationList.empty()) {
    writeDebugLog("ERROR: FILE = %s LINE = %d\n", VK_SOURCE_PATH, __LINE__);
    showErrorMessage(kBuildErrorMessageLine);
    return 0;
  }
  fDerivationList = info.fDerivationList;
  return 1;
}

}  // namespace playmode::object
