// Touch-downs judged against the notes: the timing windows, the box around the touch, the nearest note, the
// player split and the automatic sides, on both sides, lane and top notes alike.
#include <gtest/gtest.h>

#include "JudgeFixture.h"
#include "playmode/SharedPlayState.h"
#include "playmode/judge/JudgeTiming.h"
#include "utility/ScaledDrawing.h"
#include "utility/SettingFile.h"

namespace {

using playmode::judge::kGood;
using playmode::judge::kGreat;
using playmode::judge::kJust;
using playmode::judge::kNotJudged;
using playmode::object::CObject;

constexpr int kTarget = 5000;

// Lane and top judge points of each side.
struct JudgePoint {
  const char* name;
  int player;
  bool top;
  playmode::object::ObjPoint at;
};
constexpr JudgePoint kJudgePoints[] = {
    {"lane 1P", 1, false, {359, 1050}},
    {"top 1P", 1, true, {118, 832}},
    {"lane 2P", 2, false, {359, 165}},
    {"top 2P", 2, true, {600, 383}},
};

TEST_F(JudgeTest, ATouchIsJudgedByItsDistanceFromTheTargetTimeAndOnlyLessThan128MsAhead) {
  struct Case {
    int offset;  // touch time minus target time
    int kind;    // kNotJudged: the note is not a candidate yet
  };
  const Case cases[] = {
      {-128, kNotJudged}, {-127, kGood}, {-64, kGood}, {-63, kGreat}, {-34, kGreat}, {-33, kJust},
      {0, kJust},         {33, kJust},   {34, kGreat}, {63, kGreat},  {64, kGood},   {900, kGood},
  };
  for (const JudgePoint& point : kJudgePoints) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(point.name) + " at " + std::to_string(c.offset));
      CObject* note = point.top ? top(point.player, kTarget, point.at) : lane(point.player, kTarget, point.at);
      startPlay(kTarget + c.offset);
      // Player 2 is always automatic for the touch screen; the auto player's batches judge either side.
      autoPlayer({down(point.at.x, point.at.y)});
      if (c.kind == kNotJudged) {
        EXPECT_TRUE(note->isActive());
        EXPECT_EQ(score(point.player).getCombo(), 0);
      } else {
        EXPECT_EQ(note->getState(), CObject::kFinished);
        EXPECT_EQ(note->getResult(), c.kind);
        EXPECT_EQ(score(point.player).getCombo(), 1);
      }
      nextCase();
    }
  }
}

TEST_F(JudgeTest, ATouchScreenDownIsJudgedAtTheTimeItWasReadNotWhenThePassRuns) {
  struct Case {
    const char* name;
    bool fromTouchScreen;
    int readAt;  // the down's own time, from the play start; the pass runs at kTarget + 40
    int kind;
  };
  const Case cases[] = {
      {"read at the target, judged 40 ms later", true, kTarget, kJust},
      {"read 130 ms ahead, when the note was not judgeable yet", true, kTarget - 130, kNotJudged},
      {"the auto player's batch is judged when it is made", false, kTarget, kGreat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CObject* note = lane(1, kTarget, {359, 1050});
    startPlay(c.readAt);
    const TouchRecord touch = down(359, 1050);
    at(kTarget + 40);
    c.fromTouchScreen ? touchScreen({touch}) : autoPlayer({touch});
    if (c.kind == kNotJudged) {
      EXPECT_TRUE(note->isActive());
    } else {
      EXPECT_EQ(note->getResult(), c.kind);
    }
    nextCase();
  }
}

TEST_F(JudgeTest, ANoteIsHitOnlyInsideTheBoxAroundTheTouchWhoseEdgesAreOutside) {
  struct Case {
    int dx;
    int dy;
    bool hit;
  };
  const Case cases[] = {{112, 0, true},  {113, 0, false}, {-112, 0, true},  {-113, 0, false}, {0, 101, true},
                        {0, 102, false}, {0, -101, true}, {0, -102, false}, {112, 101, true}, {112, 102, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    CObject* note = lane(1, kTarget, {359, 1000});
    startPlay(kTarget);
    touchScreen({down(359 + c.dx, 1000 + c.dy)});
    EXPECT_EQ(note->getState() == CObject::kFinished, c.hit);
    nextCase();
  }
}

TEST_F(JudgeTest, TheNearestJudgeableNoteIsHitAndTheLowerIndexOnEqualDistance) {
  struct Case {
    const char* name;
    int x0, x1;   // the two notes' x at y 1000, indexes 0 and 1
    int target0;  // note 0's target time (note 1's is kTarget)
    int touchX;
    int hitIndex;
  };
  const Case cases[] = {
      {"equal distance", 300, 400, kTarget, 350, 0},
      {"equal distance, index 0 on the right", 400, 300, kTarget, 350, 0},
      {"nearer wins", 300, 400, kTarget, 360, 1},
      {"a nearer note still 128 ms ahead is passed over", 350, 400, kTarget + 128, 350, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CObject* notes[] = {lane(1, c.target0, {c.x0, 1000}), lane(1, kTarget, {c.x1, 1000})};
    startPlay(kTarget);
    touchScreen({down(c.touchX, 1000)});
    EXPECT_EQ(notes[c.hitIndex]->getState(), CObject::kFinished);
    EXPECT_TRUE(notes[1 - c.hitIndex]->isActive());
    nextCase();
  }
}

// With AUTO off, player 1 plays by touch below y 607; player 2 is automatic, so the touch screen never judges it.
TEST_F(JudgeTest, TheTouchScreenJudgesPlayer1BelowTheSplitAndOnlyWithAutoOff) {
  struct Case {
    const char* name;
    bool autoSetting;
    int windowWidth, windowHeight;
    int touchX, touchY;  // window pixels
    bool hit1P;
  };
  const Case cases[] = {
      {"y 608", false, 720, 1280, 359, 608, true},
      {"y 607 is player 2's", false, 720, 1280, 359, 607, false},
      {"AUTO on", true, 720, 1280, 359, 608, false},
      {"half-size window: (180, 304) is (360, 608)", false, 360, 640, 180, 304, true},
      {"half-size window: (180, 303) is (360, 606)", false, 360, 640, 180, 303, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_runtimeSettings.AUTO = c.autoSetting;
    g_windowWidth = c.windowWidth;
    g_windowHeight = c.windowHeight;
    CObject* note1P = lane(1, kTarget, {359, 660});
    CObject* note2P = lane(2, kTarget, {359, 560});
    startPlay(kTarget);
    touchScreen({down(c.touchX, c.touchY)});
    EXPECT_EQ(note1P->getState() == CObject::kFinished, c.hit1P);
    EXPECT_TRUE(note2P->isActive());
    nextCase();
  }
}

TEST_F(JudgeTest, TheAutoPlayersBatchesJudgeEitherSideByTheSameSplit) {
  CObject* note1P = lane(1, kTarget, {359, 660});
  CObject* note2P = lane(2, kTarget, {359, 560});
  g_runtimeSettings.AUTO = true;
  startPlay(kTarget);
  autoPlayer({down(359, 607), down(359, 608)});
  EXPECT_EQ(note2P->getResult(), kJust);
  EXPECT_EQ(note1P->getResult(), kJust);
}

TEST_F(JudgeTest, ABatchOfMoreThan32RecordsIsReadAsItsFirst32) {
  std::vector<CObject*> notes;
  for (int i = 0; i < 34; ++i) {
    // Six columns 120 apart and rows 110 apart: no touch reaches a neighbour's box.
    notes.push_back(lane(1, kTarget, {60 + 120 * (i % 6), 660 + 110 * (i / 6)}));
  }
  startPlay(kTarget);
  std::vector<TouchRecord> batch;
  for (const CObject* note : notes) {
    batch.push_back(down(note->getNowPos().x, note->getNowPos().y));
  }
  touchScreen(batch);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i]->getState() == CObject::kFinished, i < 32) << i;
  }
  EXPECT_EQ(score(1).getCombo(), 32);
  EXPECT_EQ(fJudge.touchFingers().size(), 32u);
}

TEST_F(JudgeTest, NothingIsJudgedBeforeThePlayClockIsSet) {
  CObject* note = lane(1, kTarget, {359, 1050});
  startPlay(kTarget);
  playmode::g_sharedPlayState.fPlayStartTime = playmode::kUnsetPlayTime;
  touchScreen({down(359, 1050)});
  EXPECT_TRUE(note->isActive());
  EXPECT_TRUE(fJudge.touchFingers().empty());
}

}  // namespace
