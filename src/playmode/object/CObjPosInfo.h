// One placement request: what the position calculator needs to know about a note to choose its judge point.
#pragma once

namespace playmode {

struct CObjPosInfo {
  static constexpr int kFree = 0;
  static constexpr int kFirstFixedLane = 1;  // 1..7: bound to lane 0..6
  static constexpr int kLastFixedLane = 7;
  static constexpr int kFirstTop = 8;  // 8..10: top point 1..3
  static constexpr int kLastTop = 10;

  int player = 1;
  int fPosType = kFree;
  int index = 0;
  int fStartTime = 0;   // the note's target time
  int fEndTime = 0;     // until when the note keeps its lane busy
  int fChainIndex = -1;  // index of the chain head whose x the note takes; -1 for none

  bool isTop() const { return fPosType >= kFirstTop && fPosType <= kLastTop; }
  bool isFixedLane() const { return fPosType >= kFirstFixedLane && fPosType <= kLastFixedLane; }
};

}  // namespace playmode
