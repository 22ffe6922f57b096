/*
 * Picks the wall points of a note's bounce path from fixed height tables indexed by the columns of
 * its start and judge x. The tables are laid out for direction 0 (left wall first). For direction
 * 1 the columns are mirrored, and the top index is flipped, so the same tables serve the right
 * wall. A table height is turned into a y by counting down from the upper line for player 1 and up
 * from the lower line for player 2.
 */
#include "playmode/object/WallPoints.h"

#include "playmode/object/PlayFieldGeometry.h"

namespace playmode {

namespace {

using object::ObjPoint;

// Column centres; columnOf splits at the midpoints, e.g. x 150 is column 0 (114 + 81 / 2 = 154 >
// 150) and x 160 is column 1.
constexpr int kColumns[WallPoints::kColumnCount] = {114, 195, 277, 359, 440, 522, 603};
// Boundaries of topIndexOf: below 238 gives 0, below 479 gives 1, anything else gives 2.
constexpr int kTopLimits[2] = {238, 479};
// Wall heights are measured from these lines: down from the first for player 1, up from the second for player 2.
constexpr int kUpperLine = 383;
constexpr int kLowerLine = 832;

// [column of the start x][column of the judge x]
constexpr int kOneReflectionHeight[7][7] = {
    {134, 134, 44, 44, 44, 44, 44},     {134, 134, 44, 44, 44, 44, 44},     {224, 224, 134, 44, 44, 44, 44},
    {314, 314, 224, 134, 44, 44, 44},   {314, 314, 314, 224, 134, 44, 44},  {314, 314, 314, 314, 224, 134, 134},
    {314, 314, 314, 314, 224, 134, 134}};
// [column of the judge x]
constexpr int kTwoReflectionHeight[7] = {-44, -44, 44, 44, 44, 134, 134};
// [column of the start x][top index of the judge x]
constexpr int kTopReflectionHeight[7][3] = {{-44, 44, -44}, {-44, 134, -44}, {-44, 134, -44}, {134, 44, 134},
                                            {134, 134, 134}, {134, 134, -44}, {134, 134, 134}};

// Mirrors about the middle column: 0 and 6 swap, 3 stays.
int mirrorColumn(int column) { return WallPoints::kColumnCount - 1 - column; }
// Direction 1 gives the right wall; any other value gives the left.
int wallX(int direction) { return direction == 1 ? object::kRightWallX : object::kLeftWallX; }
// E.g. height 134 gives y 517 for player 1 and 698 for any other player.
int heightBelowUpperLine(int height, int player) { return player == 1 ? kUpperLine + height : kLowerLine - height; }

}  // namespace

int WallPoints::columnOf(int x) {
  for (int i = 0; i < kColumnCount - 1; ++i) {
    if (kColumns[i] + (kColumns[i + 1] - kColumns[i]) / 2 > x) return i;
  }
  return kColumnCount - 1;
}

int WallPoints::topIndexOf(int x) {
  if (x < kTopLimits[0]) return 0;
  return x < kTopLimits[1] ? 1 : 2;
}

// E.g. start x 114 (column 0) and judge x 603 (column 6) in direction 0 read 44, so player 1 meets
// x 51 at y 427.
ObjPoint WallPoints::oneReflection(int startX, int judgeX, int direction, int player) {
  int start = columnOf(startX);
  int judge = columnOf(judgeX);
  if (direction == 1) {
    start = mirrorColumn(start);
    judge = mirrorColumn(judge);
  }
  return {wallX(direction), heightBelowUpperLine(kOneReflectionHeight[start][judge], player)};
}

// The second point is on the opposite wall and is measured from the other line, 449 further along,
// e.g. judge column 0 (height -44) gives y 339 then 788 for player 1.
std::array<ObjPoint, 2> WallPoints::twoReflections(int judgeX, int direction, int player) {
  int column = columnOf(judgeX);
  if (direction == 1) column = mirrorColumn(column);
  const int height = kTwoReflectionHeight[column];
  const int firstY = player == 1 ? kUpperLine + height : kLowerLine - height;
  const int secondY = player == 1 ? kLowerLine + height : kUpperLine - height;
  return {ObjPoint{wallX(direction), firstY}, ObjPoint{wallX(1 - direction), secondY}};
}

// Mirroring turns top index 0 into 2 and 2 into 0.
ObjPoint WallPoints::topReflection(int startX, int judgeX, int direction, int player) {
  int top = topIndexOf(judgeX);
  int start = columnOf(startX);
  if (direction == 1) {
    top = 2 - top;
    start = mirrorColumn(start);
  }
  return {wallX(direction), heightBelowUpperLine(kTopReflectionHeight[start][top], player)};
}

}  // namespace playmode
