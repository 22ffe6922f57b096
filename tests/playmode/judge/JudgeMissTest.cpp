// The judge thread's miss sweep: lane notes that passed their side's miss line, top notes 128 ms after their target
// time; held and broken long notes are left to the hold table and to themselves.
#include <gtest/gtest.h>

#include "JudgeFixture.h"
#include "playmode/SharedPlayState.h"
#include "playmode/judge/JudgeTiming.h"

namespace {

using playmode::judge::kMiss;
using playmode::object::CObject;

constexpr int kTarget = 5000;

TEST_F(JudgeTest, TheSweepMissesLaneNotesAtTheirMissLineAndTopNotes128MsLate) {
  struct Case {
    const char* name;
    int player;
    bool isTop;
    int y;
    int lateBy;  // play time minus target time at the sweep
    bool missed;
  };
  const Case cases[] = {
      {"lane 1P above its line", 1, false, 1122, 500, false},
      {"lane 1P on its line", 1, false, 1123, 0, true},
      {"lane 2P below its line", 2, false, 93, 500, false},
      {"lane 2P on its line", 2, false, 92, 0, true},
      {"top 1P 127 ms late", 1, true, 832, 127, false},
      {"top 1P 128 ms late", 1, true, 832, 128, true},
      {"top 2P 127 ms late", 2, true, 383, 127, false},
      {"top 2P 128 ms late, wherever it is", 2, true, 10, 128, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CObject* note = c.isTop ? top(c.player, kTarget, {359, c.y}) : lane(c.player, kTarget, {359, c.y});
    startPlay(kTarget + c.lateBy);
    tick();
    EXPECT_EQ(note->getState() == CObject::kFinished, c.missed);
    if (c.missed) {
      EXPECT_EQ(note->getResult(), kMiss);
      EXPECT_EQ(note->getVanishPos(), (ObjPoint{359, c.y}));
    }
    EXPECT_EQ(score(c.player).getMissCount(), c.missed ? 1 : 0);
    nextCase();
  }
}

TEST_F(JudgeTest, TheSweepLeavesHeldAndBrokenLongNotesAndNotesOutsideTheActiveRange) {
  CLongObject* held = hold(1, kTarget, kTarget + 3000, {200, 1050});
  CLongObject* broken = hold(1, kTarget, kTarget + 3000, {500, 1050});
  CObject* outside = lane(1, kTarget, {359, 1200});
  startPlay(kTarget);
  touchScreen({down(200, 1050), down(500, 1050)});
  fJudge.breakLong(broken, kTarget);
  held->fNowPos.store({200, 1200});
  broken->fNowPos.store({500, 1200});
  playmode::g_sharedPlayState.fActiveRange1P.last = 1;
  tick();
  EXPECT_TRUE(held->isHolding());
  EXPECT_TRUE(broken->isActive());
  EXPECT_TRUE(outside->isActive());
  EXPECT_EQ(score(1).getMissCount(), 1) << "the break only";
}

}  // namespace
