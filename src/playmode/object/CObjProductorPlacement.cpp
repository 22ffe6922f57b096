// The placement half of the note builder: start points, judge points, wall points and start directions.
#include <cstdint>
#include <exception>

#include "platform/crt/CrtRand.h"
#include "playmode/object/CObjPositionCalculator.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/PlayFieldGeometry.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"

namespace playmode {

namespace {

using object::CObjInfo;
using object::ObjPoint;

constexpr int kFreeStartMinX = 118;
constexpr int kFreeStartRange = 482;  // start x 118..599
constexpr int kLaneSlots = 7;         // slots 0..6 may be bound to their lane
constexpr int kTopSlotsFirst = 8;
constexpr int kTopSlotsLast = 13;

// Slots below kLaneSlots map to a fixed lane only when the note is vertical, and are free
// otherwise. Slots 8 to 13 fold onto the three top positions by (slot - 8) % 3, so slots 10 and 13
// both give kFirstTop + 2. Any other slot, such as 7, is free.
int positionType(const CObjNote& note) {
  if (note.fSlot < kLaneSlots) return note.fVertical ? note.fSlot + CObjPosInfo::kFirstFixedLane : CObjPosInfo::kFree;
  if (note.fSlot >= kTopSlotsFirst && note.fSlot <= kTopSlotsLast) {
    return CObjPosInfo::kFirstTop + (note.fSlot - kTopSlotsFirst) % 3;
  }
  return CObjPosInfo::kFree;
}

// Until when a note keeps its lane busy: its own end, or for a chain that of the chain's last note.
int busyUntil(const CObjInfo& info, bool isLong) { return isLong ? info.fEndTime : info.targetTime; }

}  // namespace

// Runs three passes in a fixed order: judge points for both sides, then start points and walls,
// then shared directions. The order matters because a note launched by a gold note takes its start
// x from the other side's judge point. Returns 0 on success and 1 on any failure, including a
// caught exception.
int CObjProductor::setPosVar(std::array<std::vector<CObjInfo>, 2>& infos, const std::array<std::vector<CObjNote>, 2>& notes,
                             const std::array<std::vector<CObjChain>, 2>& chains) {
  int side = 0;
  std::size_t i = 0;
  try {
    for (side = 0; side < 2; ++side) {
      if (placeSide(side, infos, notes, chains) != 0) return 1;
    }
    for (side = 0; side < 2; ++side) {
      for (i = 0; i < infos[side].size(); ++i) setStartAndWalls(side, static_cast<int>(i), infos, notes, chains);
    }
    // All notes launched by one gold note leave towards the same wall.
    for (side = 0; side < 2; ++side) {
      const int other = 1 - side;
      for (const CObjNote& note : notes[side]) {
        // A gold note with fewer than two derived notes leaves each of them with the random
        // direction drawn in the second pass.
        if (note.fDerivedIndex.size() < 2) continue;
        const int direction = crt::rand() % 2;
        for (int derived : note.fDerivedIndex) infos[other][derived].objStartDirection = direction;
      }
    }
  } catch (const std::exception& error) {
    // side is 2 only after a loop has run to its end, so these guards keep the indexing in range
    // and log -1 instead.
    const int index = side < 2 && i < infos[side].size() ? infos[side][i].index : -1;
    const int sizeNote = side < 2 ? static_cast<int>(notes[side].size()) : -1;
    const int sizeInfo = side < 2 ? static_cast<int>(infos[side].size()) : -1;
    writeDebugLog(
        "objCreateErr CObjInfo_i = %d index = %d objectNum = %d sizeNote = %d sizeInfo = %d player = %d File = %s "
        "Line = %d\n",
        static_cast<int>(i), index, objectNum, sizeNote, sizeInfo, side + 1, VK_SOURCE_PATH, __LINE__);
    writeDebugLog("%s\n", error.what());
    showErrorMessage("譜面作成中に例外が発生しました。");
    return 1;
  }
  return 0;
}

// Builds one request per record, passes them all to CObjPositionCalculator in a single call and
// copies each returned point into that record's targetPos. It shows a message and returns 1 when a
// chain's last index is out of range or the calculator fails; otherwise it returns 0.
int CObjProductor::placeSide(int side, std::array<std::vector<CObjInfo>, 2>& infos,
                             const std::array<std::vector<CObjNote>, 2>& notes,
                             const std::array<std::vector<CObjChain>, 2>& chains) {
  std::vector<CObjInfo>& records = infos[side];
  const int count = static_cast<int>(records.size());
  std::vector<CObjPosInfo> requests(records.size());
  for (int i = 0; i < count; ++i) {
    const CObjChain& chain = chains[side][i];
    CObjPosInfo& request = requests[i];
    request.player = side + 1;
    request.fPosType = positionType(notes[side][i]);
    request.index = i;
    request.fStartTime = records[i].targetTime;
    const bool inChain = chain.fPrev != nullptr || chain.fNext != nullptr;
    const int last = inChain ? chain.fLastIndex : i;
    // A chain end outside this side's records stops the whole build before records[last] is read.
    if (last < 0 || last >= count) {
      showErrorMessage("譜面読み込み時にエラーが発生しました。");
      LOG_WRN("(%d)", last);
      return 1;
    }
    // A follower carries its root's index. It takes its busy time from the chain's last record but
    // uses its own long flag: with the last record at targetTime 5000 and fEndTime 6000, a short
    // follower gets 5000 and a long one 6000. A head or lone note gets -1 and uses the last note's
    // flag.
    if (chain.fPrev != nullptr) {
      request.fChainIndex = chain.fRootIndex;
      request.fEndTime = busyUntil(records[last], notes[side][i].fIsLong);  // this note's kind decides
    } else {
      request.fChainIndex = -1;
      request.fEndTime = busyUntil(records[last], notes[side][last].fIsLong);
    }
    records[i].createPos.y = side == 0 ? object::kStartY1P : object::kStartY2P;
  }
  std::vector<ObjPoint> judgePoints;
  if (!CObjPositionCalculator::calculate(requests, &judgePoints)) {
    showErrorMessage("譜面作成中にエラーが発生しました。");
    return 1;
  }
  for (int i = 0; i < count; ++i) records[i].targetPos = judgePoints[i];
  return 0;
}

// Picks the start x by rising priority, each later rule overriding the earlier: a random x or the
// gold source's judge x, then the chain root's start x, then a vertical note's own judge x. The
// root's createPos.x is read as it stands, so it is final only when the root was handled earlier
// in the loop.
void CObjProductor::setStartAndWalls(int side, int i, std::array<std::vector<CObjInfo>, 2>& infos,
                                     const std::array<std::vector<CObjNote>, 2>& notes,
                                     const std::array<std::vector<CObjChain>, 2>& chains) {
  const CObjNote& note = notes[side][i];
  const CObjChain& chain = chains[side][i];
  CObjInfo& info = infos[side][i];
  const int player = side + 1;

  int startX = note.fGoldIndex != -1 ? infos[1 - side][note.fGoldIndex].targetPos.x
                                     : crt::rand() % kFreeStartRange + kFreeStartMinX;
  if (chain.fPrev != nullptr) startX = infos[side][chain.fRootIndex].createPos.x;
  if (note.fVertical) startX = info.targetPos.x;  // falls straight along its lane
  info.createPos.x = startX;

  // Wall points exist only for notes tied to a gold note. A follower of a gold-derived root is
  // shaped by the record before it, and a gold-derived note by its own start and judge x. Every
  // other note gets a straight path.
  const CObjInfo* shape = nullptr;  // the record whose start and judge x shape the wall points
  if (chain.fPrev != nullptr && notes[side][chain.fRootIndex].fGoldIndex != -1) {
    shape = &infos[side][chain.fPrevIndex];
  } else if (note.fGoldIndex != -1) {
    shape = &info;
  }
  if (shape == nullptr) {
    info.ReflectionMaxNum = 0;
    info.ReflectionNum = 0;
  } else if (note.fIsTop) {
    info.ReflectionMaxNum = 1;
    info.ReflectionNum = 0;
    for (int direction = 0; direction < 2; ++direction) {
      info.ReflecPosType1[direction] = calcTopReflecPos(shape->createPos.x, shape->targetPos.x, direction, player);
    }
  } else {
    for (int direction = 0; direction < 2; ++direction) {
      const std::array<ObjPoint, 2> walls = calcReflecPosType2(shape->targetPos.x, direction, player);
      info.ReflecPosType2[0][direction] = walls[0];
      info.ReflecPosType2[1][direction] = walls[1];
    }
    info.ReflectionMaxNum = 2;
    info.ReflectionNum = 1;
    for (int direction = 0; direction < 2; ++direction) {
      info.ReflecPosType1[direction] = calcReflecPosType1(shape->createPos.x, shape->targetPos.x, direction, player);
    }
  }
  // Every note draws a direction here, and setPosVar's third pass overwrites it for groups of
  // derived notes. Wall times stay 0 until the note computes its path timing.
  info.objStartDirection = crt::rand() % 2;
  info.fReflectionTime[0] = 0;
  info.fReflectionTime[1] = 0;
}

}  // namespace playmode
