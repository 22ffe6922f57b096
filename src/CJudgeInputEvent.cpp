/*
 * Keeps one instance, created on first use; initialize points its source at the touch reader's own
 * single instance.
 */
#include "CJudgeInputEvent.h"

#include "CTouchStatus.h"
#include "utility/DebugLog.h"

CJudgeInputEvent& CJudgeInputEvent::getInstance() {
  static CJudgeInputEvent instance;
  return instance;
}

void CJudgeInputEvent::initialize() {
  static const char* const kName = "CJudgeInputEvent::initialize";
  writeDebugLog("%s: enter.\n", kName);
  fSource = &CTouchStatus::getInstance();
  writeDebugLog("%s: exit.\n", kName);
}
