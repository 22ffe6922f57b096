/*
 * Gives each note of one side its judge point, in request order. calculate first collects, per
 * lane, the busy intervals of the fixed-lane requests that have no chain index. It then walks the
 * requests: top notes take one of three set x values, and lane notes go through getLineXPos. That
 * function uses the fixed lane, the x already computed for the chain head, or a lane from
 * chooseFreeLane. laneLastEnd is shared across the whole walk and holds the end time of the last
 * note placed in each lane. Each busy list's cursor only moves forward, so an interval skipped for
 * one request stays skipped for every later one.
 */
#include "playmode/object/CObjPositionCalculator.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/crt/CrtRand.h"
#include "playmode/object/PlayFieldGeometry.h"
#include "utility/DebugLog.h"

namespace playmode {

namespace {

using object::ObjPoint;
using Lanes = std::vector<int>;

constexpr int kLaneSpacing = 680;
constexpr int kLaneDivisions = 8;
constexpr int kLaneOffset1P = 19;
constexpr int kLaneMirror2P = 699;
// Top points 1..3 for player 1; player 2 reads this table mirrored (see getTopXPos).
constexpr int kTopX[3] = {118, 359, 600};
// A free note keeps at least this many lanes away from every lane that is busy during its time.
constexpr int kBusyLaneDistance = 2;

bool contains(const Lanes& lanes, int lane) { return std::find(lanes.begin(), lanes.end(), lane) != lanes.end(); }

// Keeps the order of `ordered` and drops lanes that are not in `other`.
Lanes inBoth(const Lanes& ordered, const Lanes& other) {
  Lanes both;
  for (int lane : ordered) {
    if (contains(other, lane)) both.push_back(lane);
  }
  return both;
}

// Worked example: busy {3} gives far {0, 1, 5, 6}, because lanes 2 and 4 are only one away from
// lane 3. With no busy lanes, all seven lanes qualify.
Lanes farFromBusy(const Lanes& busy) {
  Lanes far;
  for (int lane = 0; lane < CObjPositionCalculator::kLaneCount; ++lane) {
    const bool clear = std::all_of(busy.begin(), busy.end(),
                                   [lane](int b) { return std::abs(lane - b) >= kBusyLaneDistance; });
    if (clear) far.push_back(lane);
  }
  return far;
}

// `lanes` must not be empty, or the modulo divides by zero; callers check this first.
int pick(const Lanes& lanes) { return lanes[crt::rand() % static_cast<int>(lanes.size())]; }

}  // namespace

bool CObjPositionCalculator::calculate(const std::vector<CObjPosInfo>& requests, std::vector<ObjPoint>* judgePoints) {
  // Points from an earlier call are dropped; after a failure the vector holds only the points
  // placed so far.
  judgePoints->clear();
  std::vector<LaneBusyList> lanes(kLaneCount);
  for (const CObjPosInfo& request : requests) {
    // Fixed-lane requests with a chain index are not recorded as busy time for any lane.
    if (request.isFixedLane() && request.fChainIndex == -1) {
      lanes[getFixedLane(request.fPosType)].intervals.emplace_back(request.fStartTime, request.fEndTime);
    }
  }
  std::vector<int> laneLastEnd(kLaneCount, object::kUnsetHoldTime);
  for (std::size_t r = 0; r < requests.size(); ++r) {
    const CObjPosInfo& request = requests[r];
    const bool top = request.isTop();
    const int y = request.player == 1 ? (top ? object::kTopJudgeY1P : object::kLaneJudgeY1P)
                                      : (top ? object::kTopJudgeY2P : object::kLaneJudgeY2P);
    int x = 0;
    if (top) {
      x = getTopXPos(request.player, request.fPosType);
    } else if (!getLineXPos(static_cast<int>(r), requests, lanes, laneLastEnd, *judgePoints, &x)) {
      LOG_WRN("Failed to getLineXPos objIndex:%d vertical:%d", static_cast<int>(r), request.fPosType);
      return false;
    }
    judgePoints->push_back({x, y});
  }
  return true;
}

bool CObjPositionCalculator::getLineXPos(int r, const std::vector<CObjPosInfo>& requests,
                                         std::vector<LaneBusyList>& lanes, std::vector<int>& laneLastEnd,
                                         const std::vector<ObjPoint>& judgePoints, int* x) {
  if (lanes.size() != kLaneCount || laneLastEnd.size() != kLaneCount) {
    LOG_WRN("size:%d", static_cast<int>(lanes.size() != kLaneCount ? lanes.size() : laneLastEnd.size()));
    return false;
  }
  if (r < 0 || r >= static_cast<int>(requests.size())) {
    LOG_WRN("objIndex:%d size:%d", r, static_cast<int>(requests.size()));
    return false;
  }
  const CObjPosInfo& request = requests[r];
  // The fixed lane is checked before the chain index, so a fixed-lane request keeps its own lane
  // even when it has a chain head.
  if (request.isFixedLane()) {
    const int lane = getFixedLane(request.fPosType);
    *x = getLaneXPos(request.player, lane);
    // Recording the end time lets chooseFreeLane see this lane as busy until the note ends.
    laneLastEnd[lane] = request.fEndTime;
    return true;
  }
  if (request.fChainIndex != -1) {
    // The chain head must be an earlier request, since only earlier requests have points yet.
    if (request.fChainIndex < 0 || request.fChainIndex >= static_cast<int>(judgePoints.size())) {
      LOG_WRN("objIndex:%d chainobjIndex:%d size:%d", r, request.fChainIndex, static_cast<int>(judgePoints.size()));
      return false;
    }
    *x = judgePoints[request.fChainIndex].x;
    return true;
  }
  const int lane = chooseFreeLane(r, requests, lanes, laneLastEnd);
  laneLastEnd[lane] = request.fEndTime;
  *x = getLaneXPos(request.player, lane);
  return true;
}

int CObjPositionCalculator::chooseFreeLane(int r, const std::vector<CObjPosInfo>& requests,
                                           std::vector<LaneBusyList>& lanes, const std::vector<int>& laneLastEnd) {
  const int start = requests[r].fStartTime;
  const int end = requests[r].fEndTime;
  int busyFrom[kLaneCount];
  for (int lane = 0; lane < kLaneCount; ++lane) {
    LaneBusyList& busy = lanes[lane];
    while (busy.cursor < busy.intervals.size() && busy.intervals[busy.cursor].second < start) ++busy.cursor;
    const int next =
        busy.cursor < busy.intervals.size() ? std::max(start, busy.intervals[busy.cursor].first) : INT_MAX;
    // Worked example: start 1000, end 1500, and a fixed interval [1200, 1300] give busyFrom 1200,
    // which is not above 1500, so the lane is busy. A lane whose last note ends at 1000 or later
    // counts as busy from 1000.
    busyFrom[lane] = laneLastEnd[lane] >= start ? start : next;
  }
  Lanes freeLanes;  // free for the note's whole time
  Lanes busyLanes;
  for (int lane = 0; lane < kLaneCount; ++lane) (busyFrom[lane] > end ? freeLanes : busyLanes).push_back(lane);

  // The latest end among lanes whose last note ends before this note ends; lanes holding exactly
  // that value leave notLatest.
  int latest = INT_MIN;
  for (int lastEnd : laneLastEnd) {
    if (lastEnd < end) latest = std::max(latest, lastEnd);
  }
  Lanes notLatest;  // the lane used most recently is avoided
  Lanes notBeforeNext;  // a lane that turns busy just when the next instant arrives is avoided
  for (int lane : freeLanes) {
    if (laneLastEnd[lane] != latest) notLatest.push_back(lane);
    if (!isNextObjTime(busyFrom[lane], requests, r)) notBeforeNext.push_back(lane);
  }
  Lanes preferred = inBoth(notLatest, notBeforeNext);
  // When no lane passes both tests, the union of the two lists is used; an empty intersection
  // means the union holds no duplicates.
  if (preferred.empty()) {
    preferred = notBeforeNext;
    preferred.insert(preferred.end(), notLatest.begin(), notLatest.end());
  }
  const Lanes far = farFromBusy(busyLanes);
  const Lanes best = inBoth(preferred, far);

  // The fallback is drawn on every call, before any pick, so each free placement consumes this
  // extra random draw.
  const int fallback = crt::rand() % kLaneCount;
  const Lanes* const inOrderOfPreference[] = {&best, &preferred, &far, &freeLanes};
  for (const Lanes* candidates : inOrderOfPreference) {
    if (!candidates->empty()) return pick(*candidates);
  }
  // The fallback lane is used even though it is busy at some point during the note's time.
  LOG_INF("placed in exist obj. objIndex:%d posIndex:%d", r, fallback);
  return fallback;
}

int CObjPositionCalculator::getTopXPos(int player, int posType) {
  // Worked example: type 8 gives point 0, so x is 118 for player 1 and 600 for player 2. Types
  // outside 8..10 are clamped to the nearest end.
  const int point = std::clamp(posType - CObjPosInfo::kFirstTop, 0, 2);
  return kTopX[player == 1 ? point : 2 - point];
}

int CObjPositionCalculator::getFixedLane(int posType) {
  const bool fixed = posType >= CObjPosInfo::kFirstFixedLane && posType <= CObjPosInfo::kLastFixedLane;
  return fixed ? posType - CObjPosInfo::kFirstFixedLane : -1;
}

int CObjPositionCalculator::getLaneXPos(int player, int lane) {
  // Worked example: lane 0 gives 1 * 680 / 8 = 85, so x is 104 for player 1 and 614 for player 2.
  const int offset = (lane + 1) * kLaneSpacing / kLaneDivisions;
  return player == 1 ? offset + kLaneOffset1P : kLaneMirror2P - offset;
}

bool CObjPositionCalculator::isNextObjTime(int time, const std::vector<CObjPosInfo>& requests, int r) {
  if (r < 0 || r >= static_cast<int>(requests.size())) {
    writeDebugLog("illigalIndex:%d size:%d", r, static_cast<int>(requests.size()));
    return false;
  }
  // INT_MAX marks a lane with no upcoming busy time, so it never matches.
  if (time == INT_MAX) return false;
  const int own = requests[r].fStartTime;
  for (std::size_t next = static_cast<std::size_t>(r) + 1; next < requests.size(); ++next) {
    // Requests that share r's start time are skipped; the first one with a different time decides.
    // Worked example: starts {500, 500, 800} with r = 0 compare 800 with `time`.
    if (requests[next].fStartTime != own) return requests[next].fStartTime == time;
  }
  return false;
}

}  // namespace playmode
