// The fixed geometry of the play field that notes fly across: player 1 at the bottom, player 2 at the top, the
// second side mirrored about y = 607.5 and x = 359.
#pragma once

namespace playmode::object {

// A time or coordinate that was never set.
constexpr int UNSET_VALUE = -10000;
// The "not set" value of the hold times of a long note.
constexpr int kUnsetHoldTime = -1000;

constexpr int kLeftWallX = 51;
constexpr int kRightWallX = 667;

constexpr int kStartY1P = 274;
constexpr int kStartY2P = 941;
constexpr int kLaneJudgeY1P = 1050;
constexpr int kLaneJudgeY2P = 165;
constexpr int kTopJudgeY1P = 832;
constexpr int kTopJudgeY2P = 383;

// A non-derived note moves at the speed of one that would cover the distance from this height to its judge point
// in the time it has left.
constexpr int kSpeedReferenceY1P = 165;
constexpr int kSpeedReferenceY2P = 1050;

// The drawing angle turns a note image (drawn pointing up) to face its direction of flight.
constexpr double kHalfTurn = 3.1415;

}  // namespace playmode::object
