/*
 * Builds note records for the object tests and prepares each NoteTest. straightInfo gives a lone
 * note with a straight path and no reflections. launchedInfo starts from that record and adds the
 * gold link, one prepared reflection and both directions' wall points, taken from the builder's
 * own static functions. NoteTest restarts the debug log and collects error screens in
 * fErrorScreens until TearDown removes the recorder.
 */
#include "NoteFixture.h"

#include "playmode/object/CObjProductor.h"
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

CObjInfo launchedInfo(int player, ObjPoint goldPos, ObjPoint target, int targetTime, int direction,
                      playmode::object::CGoldObject* gold) {
  // The launched note starts at the gold note's x on its own start row: y 274 for player 1 and 941
  // for any other player.
  const int startY = player == 1 ? 274 : 941;
  // Its flight spans the last 1000 ms, so a targetTime of 2000 gives a createTime of 1000.
  CObjInfo info = straightInfo(player, {goldPos.x, startY}, target, targetTime - 1000, targetTime);
  info.fDerivationPointer = gold;
  info.ReflectionNum = 1;
  info.ReflectionMaxNum = 2;
  info.objStartDirection = direction;
  for (int d = 0; d < 2; ++d) {
    info.ReflecPosType1[d] = playmode::CObjProductor::calcReflecPosType1(goldPos.x, target.x, d, player);
    const auto walls = playmode::CObjProductor::calcReflecPosType2(target.x, d, player);
    info.ReflecPosType2[0][d] = walls[0];
    info.ReflecPosType2[1][d] = walls[1];
  }
  return info;
}

void NoteTest::SetUp() {
  restartDebugLog();
  // The recorder captures this, so TearDown must clear it before the fixture goes away.
  setErrorMessageRecorder([this](const std::string& message) { fErrorScreens.push_back(message); });
}

void NoteTest::TearDown() { setErrorMessageRecorder({}); }

std::string NoteTest::log() const { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }
