// Chooses the judge point of every note of one side: fixed-lane and top notes have theirs; a chained note takes its
// chain head's lane; every other note gets a random lane that is free for its whole time, away from busy lanes and
// not the one used last. Random draws come from the C runtime's generator, so a seed gives the same placement.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "playmode/object/CObjPosInfo.h"
#include "playmode/object/ObjPoint.h"

namespace playmode {

class CObjPositionCalculator {
 public:
  static constexpr int kLaneCount = 7;

  // The busy intervals [start, end] of one lane's fixed-lane notes, read with a cursor that only moves forward.
  struct LaneBusyList {
    std::vector<std::pair<int, int>> intervals;
    std::size_t cursor = 0;
  };

  // One judge point per request, in request order. False (logged) when a lane note cannot be placed.
  static bool calculate(const std::vector<CObjPosInfo>& requests, std::vector<object::ObjPoint>* judgePoints);
  // The x of request r's lane; updates the lane bookkeeping. False (logged) on inconsistent bookkeeping.
  static bool getLineXPos(int r, const std::vector<CObjPosInfo>& requests, std::vector<LaneBusyList>& lanes,
                          std::vector<int>& laneLastEnd, const std::vector<object::ObjPoint>& judgePoints, int* x);
  static int getTopXPos(int player, int posType);
  // Lane 0..6 of a fixed-lane position type 1..7; -1 for any other type.
  static int getFixedLane(int posType);
  static int getLaneXPos(int player, int lane);
  // Whether the first later request of a different time than request r's comes exactly at `time`.
  static bool isNextObjTime(int time, const std::vector<CObjPosInfo>& requests, int r);

 private:
  static int chooseFreeLane(int r, const std::vector<CObjPosInfo>& requests, std::vector<LaneBusyList>& lanes,
                            const std::vector<int>& laneLastEnd);
};

}  // namespace playmode
