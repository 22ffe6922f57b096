// JR flicks: after a JUST on a gold note, a move of the same touch sooner than 38 ms after its down, longer than
// the square root of 80, throws the note the gold note launched at the opponent, when the thrower's gauge pays.
#include <gtest/gtest.h>

#include "JudgeFixture.h"
#include "playmode/judge/JudgeTiming.h"

namespace {

using playmode::object::CObject;

constexpr int kTarget = 5000;

TEST_F(JudgeTest, AFlickAfterAJustOnAGoldNoteThrowsItsLaunchedNoteByTimeLengthAndGauge) {
  struct Case {
    const char* name;
    int player;
    int after;  // ms from the down to the move
    int dx;     // the move, logical units
    int dy;
    int gauge;  // the thrower's gauge
    bool thrown;
    int direction;  // the thrown note's start direction: 0 towards the left wall, 1 the right
  };
  const Case cases[] = {
      {"37 ms, squared 81, gauge 100", 1, 37, -9, 0, 100, true, 0},
      {"38 ms is too late", 1, 38, -9, 0, 100, false, 0},
      {"squared 80 is too short", 1, 0, -8, -4, 100, false, 0},
      {"to the right", 1, 0, 9, 0, 100, true, 1},
      {"gauge 99 cannot pay", 1, 0, -9, 0, 99, false, 0},
      {"player 2 through the auto player", 2, 10, 0, 9, 100, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjPoint point = c.player == 1 ? ObjPoint{359, 1050} : ObjPoint{359, 165};
    CGoldObject* goldNote = gold(c.player, kTarget, point);
    CObject* launched = launchedBy(goldNote);
    startPlay(kTarget);
    const auto batch = [&](const TouchRecord& record) { c.player == 1 ? touchScreen({record}) : autoPlayer({record}); };
    const TouchRecord finger = down(point.x, point.y);
    batch(finger);
    ASSERT_EQ(goldNote->getResult(), playmode::judge::kJust);
    ASSERT_EQ(launched->getState(), CObject::kLaunched);
    setGauge(c.player, c.gauge);  // after the JUST's own gain
    at(kTarget + c.after);
    batch(moved(finger, point.x + c.dx, point.y + c.dy));
    EXPECT_EQ(launched->getState() == CObject::kSentByJr, c.thrown);
    EXPECT_EQ(gauge(c.player), c.thrown ? c.gauge - 100 : c.gauge) << "paid by the thrower's gauge only for a throw";
    if (c.thrown) {
      EXPECT_EQ(launched->getObjStartDirection(), c.direction);
    }
    nextCase();
  }
}

TEST_F(JudgeTest, AFingerStaysArmedAfterARefusedThrowUntilItThrowsOrGoesDownAgain) {
  CGoldObject* first = gold(1, kTarget, {200, 1050});
  CGoldObject* second = gold(1, kTarget, {500, 1050});
  startPlay(kTarget);
  const TouchRecord finger = down(200, 1050);
  touchScreen({finger});
  setGauge(1, 99);  // after the JUST's own gain
  touchScreen({moved(finger, 180, 1050)});
  EXPECT_EQ(launchedBy(first)->getState(), CObject::kLaunched);
  EXPECT_EQ(gauge(1), 99);
  setGauge(1, 250);
  touchScreen({moved(finger, 160, 1050)});
  EXPECT_EQ(launchedBy(first)->getState(), CObject::kSentByJr);
  EXPECT_EQ(gauge(1), 150);
  touchScreen({moved(finger, 100, 1050)});
  EXPECT_EQ(gauge(1), 150) << "disarmed by the throw";

  // A GREAT on a gold note does not arm; a new down disarms.
  at(kTarget + 40);
  const TouchRecord late = down(500, 1050);
  touchScreen({late});
  EXPECT_EQ(second->getResult(), playmode::judge::kGreat);
  const int afterGreat = gauge(1);
  touchScreen({moved(late, 480, 1050)});
  EXPECT_EQ(launchedBy(second)->getState(), CObject::kLaunched);
  EXPECT_EQ(gauge(1), afterGreat);
}

// The fingers outlive a play; an armed one must not reach into the previous play's freed notes.
TEST_F(JudgeTest, ASecondPlayDisarmsAFingerArmedInTheFirst) {
  gold(1, kTarget, {359, 1050});
  startPlay(kTarget);
  touchScreen({down(359, 1050)});
  nextCase();
  lane(1, kTarget + 1000, {359, 1050});
  startPlay(kTarget);
  setGauge(1, 100);
  // The first record at that index in the new play is a quick, long move.
  touchScreen({moved(down(359, 1050), 300, 1050)});
  EXPECT_EQ(gauge(1), 100) << "no throw paid";
}

}  // namespace
