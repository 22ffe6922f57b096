#include "NoteFixture.h"

#include "utility/DebugLog.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

using playmode::object::CObjInfo;
using playmode::object::ObjPoint;

CObjInfo straightInfo(int player, ObjPoint create, ObjPoint target, int createTime, int targetTime) {
  CObjInfo info;
  info.index = 0;
  info.player = player;
  info.createPos = create;
  info.targetPos = target;
  info.createTime = createTime;
  info.targetTime = targetTime;
  info.concNum = 1;
  info.ReflectionNum = 0;
  info.ReflectionMaxNum = 0;
  info.objStartDirection = 0;
  info.fReflectionTime[0] = 0;
  info.fReflectionTime[1] = 0;
  return info;
}

void NoteTest::SetUp() {
  restartDebugLog();
  setErrorMessageRecorder([this](const std::string& message) { fErrorScreens.push_back(message); });
}

void NoteTest::TearDown() { setErrorMessageRecorder({}); }

std::string NoteTest::log() const { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }
