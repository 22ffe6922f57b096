/*
 * Checks where notes are placed. Wall columns and reflection points are taken from CObjProductor's
 * tables. CObjPositionCalculator places fixed-lane, top-point, chained and free notes, mirroring
 * player 1's points for player 2. Free notes draw from crt::rand, so tests reseed it with
 * crt::srand to make the draws reproducible, and compute the expected lane from the same sequence.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "NoteFixture.h"
#include "platform/crt/CrtRand.h"
#include "playmode/object/CObjPositionCalculator.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/WallPoints.h"

namespace {

using playmode::CObjPosInfo;
using playmode::CObjPositionCalculator;
using playmode::CObjProductor;
using playmode::WallPoints;
using playmode::object::ObjPoint;

// A chainIndex of −1 means the note is chained to nothing. Start and end are the times during
// which the note keeps its lane busy.
CObjPosInfo request(int player, int posType, int start, int end, int chainIndex = -1) {
  CObjPosInfo info;
  info.player = player;
  info.fPosType = posType;
  info.fStartTime = start;
  info.fEndTime = end;
  info.fChainIndex = chainIndex;
  return info;
}

// Failure is only an EXPECT, so callers index the result assuming it succeeded.
std::vector<ObjPoint> place(const std::vector<CObjPosInfo>& requests) {
  std::vector<ObjPoint> points;
  EXPECT_TRUE(CObjPositionCalculator::calculate(requests, &points));
  return points;
}

// Player 1 lanes lie at x = 104 + 85 × lane, so x 359 gives lane 3. An x on no lane gives −1.
int laneOf(int x) {
  for (int lane = 0; lane < 7; ++lane) {
    if (CObjPositionCalculator::getLaneXPos(1, lane) == x) return lane;
  }
  return -1;
}

TEST(WallPointTest, ColumnsAndWallPointsFollowTheTables) {
  EXPECT_EQ(WallPoints::columnOf(153), 0);
  // Column limits are half-open: 153 is still column 0 and 154 already starts column 1. Top
  // indexes behave the same at 238.
  EXPECT_EQ(WallPoints::columnOf(154), 1);  // a limit belongs to the higher column
  EXPECT_EQ(WallPoints::columnOf(561), 5);
  EXPECT_EQ(WallPoints::columnOf(562), 6);
  EXPECT_EQ(WallPoints::topIndexOf(237), 0);
  EXPECT_EQ(WallPoints::topIndexOf(238), 1);
  EXPECT_EQ(WallPoints::topIndexOf(479), 2);

  struct Case {
    ObjPoint got;
    ObjPoint expected;
  };
  // Player 2's points mirror player 1's in y as 1215 − y: (51, 427) becomes (51, 788).
  const Case cases[] = {
      {CObjProductor::calcReflecPosType2(359, 0, 1)[0], {51, 427}},
      {CObjProductor::calcReflecPosType2(359, 0, 1)[1], {667, 876}},
      {CObjProductor::calcReflecPosType2(104, 1, 1)[0], {667, 517}},  // column 0 mirrored to 6
      {CObjProductor::calcReflecPosType2(104, 1, 1)[1], {51, 966}},
      {CObjProductor::calcReflecPosType2(104, 0, 2)[0], {51, 876}},
      {CObjProductor::calcReflecPosType2(104, 0, 2)[1], {667, 427}},
      {CObjProductor::calcReflecPosType1(277, 529, 0, 2), {51, 788}},
      {CObjProductor::calcReflecPosType1(277, 529, 1, 2), {667, 518}},
      {CObjProductor::calcReflecPosType1(277, 529, 0, 1), {51, 427}},
      {CObjProductor::calcReflecPosType1(277, 529, 1, 1), {667, 697}},
      {CObjProductor::calcTopReflecPos(114, 359, 0, 1), {51, 427}},
      {CObjProductor::calcTopReflecPos(114, 359, 1, 1), {667, 517}},
      {CObjProductor::calcTopReflecPos(114, 118, 1, 2), {667, 698}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].got, cases[i].expected);
  }
}

TEST(PositionCalculatorTest, FixedLaneTopAndChainedNotesHaveTheirPoints) {
  const std::vector<ObjPoint> points = place({
      request(1, 4, 1000, 1000),        // fixed lane 3
      request(1, 8, 1000, 1000),        // top point 1
      request(1, 10, 1000, 1000),       // top point 3
      request(1, 0, 1100, 1100, 0),     // chained to note 0
  });
  // The chained note takes note 0's point instead of drawing a lane of its own.
  EXPECT_EQ(points, (std::vector<ObjPoint>{{359, 1050}, {118, 832}, {600, 832}, {359, 1050}}));
  const std::vector<ObjPoint> mirrored = place({request(2, 4, 1000, 1000), request(2, 8, 1000, 1000)});
  // Player 2 mirrors player 1 as 718 − x and 1215 − y, so (118, 832) becomes (600, 383).
  EXPECT_EQ(mirrored, (std::vector<ObjPoint>{{359, 165}, {600, 383}}));
  for (int lane = 0; lane < 7; ++lane) {
    EXPECT_EQ(CObjPositionCalculator::getLaneXPos(1, lane), 104 + lane * 85);
    EXPECT_EQ(CObjPositionCalculator::getLaneXPos(2, lane), 718 - CObjPositionCalculator::getLaneXPos(1, lane));
  }
}

TEST(PositionCalculatorTest, FreeNotesAvoidTheLastLaneAndLanesNearBusyOnes) {
  std::set<int> used;
  for (unsigned int seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    crt::srand(seed);
    // Lane 3 stays busy from 900 to 2500, so it covers all three free notes.
    const std::vector<ObjPoint> points = place({
        request(1, 4, 900, 2500),   // lane 3 busy for the whole time
        request(1, 0, 1000, 1000),
        request(1, 0, 1100, 1100),
        request(1, 0, 1200, 1200),
    });
    for (int i = 1; i < 4; ++i) {
      const int lane = laneOf(points[i].x);
      // Free notes keep at least two lanes away from a busy lane, which leaves only lanes 0, 1, 5
      // and 6.
      EXPECT_GE(std::abs(lane - 3), 2);
      used.insert(lane);
    }
    // A free note never takes the lane of the free note just before it.
    EXPECT_NE(points[1].x, points[2].x);
    EXPECT_NE(points[2].x, points[3].x);
  }
  // Over 40 seeds every allowed lane is used, so the lanes are drawn rather than fixed.
  EXPECT_EQ(used, (std::set<int>{0, 1, 5, 6}));
}

TEST(PositionCalculatorTest, FirstFreeNoteDrawsTheFallbackThenItsLane) {
  crt::srand(77);
  // The first draw is spent on the fallback lane and the second picks the lane, so replaying seed
  // 77 and skipping one draw predicts the placement.
  crt::rand();
  const int expectedLane = crt::rand() % 7;
  crt::srand(77);
  const std::vector<ObjPoint> points = place({request(1, 0, 1000, 1000)});
  EXPECT_EQ(points[0], (ObjPoint{CObjPositionCalculator::getLaneXPos(1, expectedLane), 1050}));
}

class FullFieldTest : public NoteTest {};

TEST_F(FullFieldTest, NoteWithEveryLaneBusyGoesToTheFallbackLaneAndIsLogged) {
  std::vector<CObjPosInfo> requests;
  // Position types 1 to 7 hold all seven lanes from 0 to 5000, which leaves no free lane at 1000.
  for (int type = 1; type <= 7; ++type) requests.push_back(request(1, type, 0, 5000));
  requests.push_back(request(1, 0, 1000, 1000));
  crt::srand(5);
  // With no lane free, the note keeps the first draw, its fallback lane, and the placement is
  // logged under objIndex 7.
  const int fallback = crt::rand() % 7;
  crt::srand(5);
  const std::vector<ObjPoint> points = place(requests);
  EXPECT_EQ(points[7].x, CObjPositionCalculator::getLaneXPos(1, fallback));
  EXPECT_NE(log().find("placed in exist obj. objIndex:7 posIndex:" + std::to_string(fallback)), std::string::npos);
}

}  // namespace
