/*
 * Checks how notes move over time and how their records are checked. LaunchTest links a gold note
 * and the note it launches the way the builder does. The note's record points back at the gold
 * note and the gold record lists the note, so vanishing the gold note is what drives the note's
 * state. Positions are read through `at`, which advances every image position to a time before
 * reading, so each call can also fire wall flashes. Refused records are checked through the debug
 * log and the recorded error screens.
 */
#include <gtest/gtest.h>

#include <memory>

#include "NoteFixture.h"
#include "playmode/object/CGoldObject.h"
#include "playmode/object/CNormalLongObject.h"
#include "playmode/object/CNormalNotLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/ObjMath.h"
#include "utility/DebugLog.h"
#include "utility/PostedErrorMessages.h"

namespace {

using playmode::CObjProductor;
using playmode::object::CGoldObject;
using playmode::object::CNormalLongObject;
using playmode::object::CNormalNotLongObject;
using playmode::object::CObject;
using playmode::object::CObjInfo;
using playmode::object::ObjPoint;
using playmode::object::UNSET_VALUE;

// A gold note of one side and the note of the other side that its end launches, filled as the builder fills them.
class LaunchTest : public NoteTest {
 protected:
  // The launched note flies to `target` by targetTime; the gold note is hit at goldPos.
  void build(int launchedPlayer, ObjPoint goldPos, ObjPoint target, int targetTime, int direction) {
    // Each call replaces both notes, so a test can call build again for a fresh pair. The gold
    // note must exist first because the note's record points at it.
    fGold = std::make_unique<CGoldObject>(&fFlashes, false, 3);
    fNote = std::make_unique<CNormalNotLongObject>(&fFlashes, false, 2);
    const CObjInfo info = launchedInfo(launchedPlayer, goldPos, target, targetTime, direction, fGold.get());
    // A failed ASSERT here only returns from build, not from the test that called it.
    ASSERT_EQ(fNote->setVar(info), 1);
    // The gold note belongs to the other side (3 − 1 = 2, 3 − 2 = 1) and reaches goldPos at
    // targetTime − 1000, the moment the launched note is created.
    CObjInfo gold = straightInfo(3 - launchedPlayer, {goldPos.x, 274}, goldPos, targetTime - 2000, targetTime - 1000);
    gold.fDerivationList = {fNote.get()};
    ASSERT_EQ(fGold->setVar(gold), 1);
  }
  // Advancing positions also moves the note past walls, so calling this records flashes as a side
  // effect.
  ObjPoint at(int time) {
    fNote->setNowAllImgPos(time);
    return fNote->getNowPos();
  }

  std::unique_ptr<CGoldObject> fGold;
  std::unique_ptr<CNormalNotLongObject> fNote;
};

TEST_F(NoteTest, NonDerivedNoteWaitsAtItsStartThenMovesAtTheReferenceSpeedPastItsJudgePoint) {
  struct Case {
    int player;
    ObjPoint create;
    ObjPoint target;
    int halfwayY;
    int pastY;
  };
  // Both sides travel 776 px at 1 px per ms. Halfway, 388 ms in, is y 662 for player 1 (274 + 388)
  // and 553 for player 2 (941 − 388). 100 ms after the target the note is 100 px beyond it.
  for (const Case& c : {Case{1, {359, 274}, {359, 1050}, 662, 1150}, Case{2, {444, 941}, {444, 165}, 553, 65}}) {
    SCOPED_TRACE(c.player);
    CNormalNotLongObject note(&fFlashes, true, 3);
    ASSERT_EQ(note.setVar(straightInfo(c.player, c.create, c.target, 1000, 2000)), 1);
    // At 1100 the note is already past its createTime of 1000 but has not been started, so it
    // still has no current time.
    note.setNowAllImgPos(1100);
    EXPECT_EQ(note.getNowTime(), UNSET_VALUE);  // a waiting note does not move

    // The move start is counted back from the target time, not from the start call, so the note
    // sits still until 1224.
    ASSERT_EQ(note.startMove(1115, false, UNSET_VALUE, UNSET_VALUE), 1);
    EXPECT_EQ(note.getState(), CObject::kMoving);
    EXPECT_EQ(note.getMoveStartTime(), 1224);  // 2000 - 776 * 885 / 885
    note.setNowAllImgPos(1200);
    EXPECT_EQ(note.getNowPos(), c.create);
    note.setNowAllImgPos(1224 + 388);
    EXPECT_EQ(note.getNowPos(), (ObjPoint{c.create.x, c.halfwayY}));
    note.setNowAllImgPos(2000);
    EXPECT_EQ(note.getNowPos(), c.target);
    note.setNowAllImgPos(2100);
    EXPECT_EQ(note.getNowPos(), (ObjPoint{c.create.x, c.pastY}));

    // The first start's time, 1115, became the create time, and it stays unchanged.
    note.startMove(1500, false, 0, 0);  // a started note ignores a second start
    EXPECT_EQ(note.getCreateTime(), 1115);
  }
  // Straight notes never touch a wall.
  EXPECT_TRUE(fFlashes.flashes.empty());
}

TEST_F(LaunchTest, HitGoldNoteLaunchesItsNoteWithOneReflectionThenJrGivesTwo) {
  // The flight runs from the gold note's vanish point (359, 165), not from the start row. The
  // segment lengths of about 538 and 495 px split the 1000 ms.
  build(1, {359, 165}, {274, 1050}, 2000, 0);
  ASSERT_EQ(fGold->vanish(1000, 359, 165, true, 0), 1);
  EXPECT_EQ(fGold->getState(), CObject::kFinished);
  EXPECT_EQ(fNote->getState(), CObject::kLaunched);
  EXPECT_EQ(fNote->getReflecPosType1(0), (ObjPoint{51, 607}));
  EXPECT_EQ(fNote->getReflectionTime(0), 1520);  // 1000 + 1000 * 538 / (538 + 495)
  // 260 ms into the 520 ms first segment is halfway: ((359 + 51) / 2, (165 + 607) / 2).
  EXPECT_EQ(at(1260), (ObjPoint{205, 386}));
  EXPECT_EQ(at(1520), (ObjPoint{51, 607}));
  EXPECT_EQ(at(2000), (ObjPoint{274, 1050}));
  // The note keeps the last segment's velocity: 223 × 100 / 480 = 46 and 443 × 100 / 480 = 92 are
  // added to the target.
  EXPECT_EQ(at(2100), (ObjPoint{320, 1142}));  // flies on past its judge point
  ASSERT_EQ(fFlashes.flashes.size(), 1u);
  EXPECT_EQ(fFlashes.flashes[0].x, 51);
  EXPECT_EQ(fFlashes.flashes[0].time, 1520);

  // Direction 1 is prepared here, so the JR must be what turns the note towards the left wall.
  build(1, {359, 165}, {274, 1050}, 2000, 1);
  fGold->vanish(1000, 359, 165, true, 0);
  ASSERT_EQ(fNote->sendJr(1), 1);  // a flick to the left: left wall first
  EXPECT_EQ(fNote->getState(), CObject::kSentByJr);
  EXPECT_EQ(fNote->getReflectionNum(), 2);
  EXPECT_EQ(fNote->getObjStartDirection(), 0);
  // These times match segment lengths of about 404, 762 and 429 px. The first is 1000 × 404 / 1595
  // = 253, then the remaining 747 ms split 762 : 429 gives 477, so 1253 + 477 = 1730.
  EXPECT_EQ(fNote->getReflectionTime(0), 1253);
  EXPECT_EQ(fNote->getReflectionTime(1), 1730);
  EXPECT_EQ(at(1253), (ObjPoint{51, 427}));
  // 247 of the 477 ms between the walls: 51 + 616 × 247 / 477 = 369 and 427 + 449 × 247 / 477 =
  // 659.
  EXPECT_EQ(at(1500), (ObjPoint{369, 659}));
  EXPECT_EQ(at(1730), (ObjPoint{667, 876}));
  EXPECT_EQ(at(2000), (ObjPoint{274, 1050}));
}

TEST_F(LaunchTest, PlayerTwoPathsMirrorPlayerOnes) {
  // This is player 1's JR case mirrored, with x becoming 718 − x and y becoming 1215 − y: target
  // 274 becomes 444, y 165 becomes 1050, and the wall (51, 427) becomes (667, 788).
  build(2, {359, 1050}, {444, 165}, 4000, 0);
  EXPECT_EQ(fNote->getReflecPosType1(0), (ObjPoint{51, 788}));
  EXPECT_EQ(fNote->getReflecPosType1(1), (ObjPoint{667, 608}));
  EXPECT_EQ(fNote->getReflecPosType2(0, 1), (ObjPoint{667, 788}));
  EXPECT_EQ(fNote->getReflecPosType2(1, 1), (ObjPoint{51, 339}));
  fGold->vanish(3000, 359, 1050, true, 0);
  ASSERT_EQ(fNote->sendJr(2), 1);  // any flick but a left one: right wall first
  EXPECT_EQ(fNote->getObjStartDirection(), 1);
  EXPECT_EQ(at(3100), (ObjPoint{480, 947}));
  EXPECT_EQ(at(3253), (ObjPoint{667, 788}));
  // This mirrors player 1's (369, 659) at the same 500 ms into the flight.
  EXPECT_EQ(at(3500), (ObjPoint{349, 556}));
  EXPECT_EQ(at(3730), (ObjPoint{51, 339}));
  EXPECT_EQ(at(4000), (ObjPoint{444, 165}));
  // Each wall flashed once, for player 2.
  ASSERT_EQ(fFlashes.flashes.size(), 2u);
  EXPECT_EQ(fFlashes.flashes[1].player, 2);
}

TEST_F(LaunchTest, MissedGoldNoteSendsItsNoteStraightFromWhereItWas) {
  build(1, {359, 165}, {274, 1050}, 2000, 1);
  // A miss passes result 3 through and drops the prepared reflection, so the note flies straight
  // from the vanish point (359, 170).
  ASSERT_EQ(fGold->vanish(1000, 359, 170, false, 3), 1);
  EXPECT_EQ(fGold->getResult(), 3);
  EXPECT_EQ(fNote->getState(), CObject::kMoving);
  EXPECT_EQ(fNote->getReflectionNum(), 0);
  EXPECT_EQ(at(1500), (ObjPoint{317, 610}));  // (359, 170) -> (274, 1050) over 1000 ms, no wait
}

TEST_F(LaunchTest, FrameJumpingPastBothWallsShowsOneFlashAndWallsNeverFlashTwice) {
  build(1, {359, 165}, {274, 1050}, 2000, 1);
  fGold->vanish(1000, 359, 165, true, 0);
  // The JR is sent mid-flight at 1100, and the wall times still come out at 1253 and 1730.
  at(1100);
  fNote->sendJr(1);
  at(1800);  // past 1253 and 1730 at once
  ASSERT_EQ(fFlashes.flashes.size(), 1u);
  // Both reflections are counted even though only one flash was shown for the jump.
  EXPECT_EQ(fNote->getReflectedCount(), 2);
  at(1900);
  EXPECT_EQ(fFlashes.flashes.size(), 1u);
}

TEST_F(NoteTest, SegmentsOfNoDurationCountAsTenMilliseconds) {
  using playmode::object::interpolate;
  // Zero duration is treated as 10 ms, so 5 ms in is halfway. The second line checks the same
  // halfway point over a real 100 ms.
  EXPECT_EQ(interpolate({0, 0}, 500, {100, -50}, 500, 505), (ObjPoint{50, -25}));
  EXPECT_EQ(interpolate({0, 0}, 500, {100, -50}, 600, 550), (ObjPoint{50, -25}));
  EXPECT_EQ(interpolate({10, 10}, 0, {13, 13}, 2, 1), (ObjPoint{11, 11}));  // truncated toward zero
  // 10 − 3 / 2 = 8.5 truncates to 9, toward zero, not down to 8.
  EXPECT_EQ(interpolate({10, 10}, 0, {7, 7}, 2, 1), (ObjPoint{9, 9}));
}

TEST_F(NoteTest, LongNoteGrowsIsHeldBreaksAndEndsAsMissAfter400Ms) {
  CNormalLongObject note(&fFlashes, true, 3);
  CObjInfo info = straightInfo(1, {359, 274}, {359, 1050}, 1000, 2000);
  info.fEndTime = 2500;
  ASSERT_EQ(note.setVar(info), 1);
  // As with a plain note, the move starts at 1224, 776 ms before the target.
  note.startMove(1115, false, 0, 0);
  struct Frame {
    int time;
    int headY;
    int tailY;
    int body;
  };
  // The body grows with the head until it is 376 px long, at 1600. After that the tail follows at
  // the same speed: at 1800 the tail is 274 + 200 = 474.
  for (const Frame& f : {Frame{1400, 450, 274, 176}, Frame{1600, 650, 274, 376}, Frame{1800, 850, 474, 376},
                         Frame{2000, 1050, 674, 376}}) {
    SCOPED_TRACE(f.time);
    note.setNowAllImgPos(f.time);
    EXPECT_EQ(note.getNowPos().y, f.headY);
    EXPECT_EQ(note.getTailPos().y, f.tailY);
    EXPECT_EQ(note.getBodyLength(), f.body);
  }
  note.beginHold(2000, 0);
  note.setNowAllImgPos(2250);  // the body shrinks to nothing at the end time, the head stays
  EXPECT_EQ(note.getNowPos().y, 1050);
  // Halfway from the hold at 2000 to the end at 2500 the 376 px body is halved to 188.
  EXPECT_EQ(note.getBodyLength(), 188);
  EXPECT_EQ(note.getTailPos().y, 862);
  note.breakHold(2250);
  note.setNowAllImgPos(2450);
  EXPECT_EQ(note.getNowPos().y, 1200);
  // After the break the head moves on past the judge point, and the body keeps its 188 px.
  EXPECT_EQ(note.getTailPos().y, 1012);
  note.setNowAllImgPos(2650);
  EXPECT_EQ(note.getState(), CObject::kMoving);
  // 2651 is the first frame more than 400 ms after the break at 2250, so the note ends there as a
  // miss (result 3).
  note.setNowAllImgPos(2651);
  EXPECT_EQ(note.getState(), CObject::kFinished);
  EXPECT_EQ(note.getResult(), 3);
  EXPECT_EQ(note.getVanishPos(), (ObjPoint{359, 1351}));
}

TEST_F(NoteTest, LongNoteEndingBeforeItsTargetIsRefused) {
  CObjInfo info = straightInfo(1, {359, 274}, {359, 1050}, 1000, 2000);
  info.fEndTime = 2000;
  CNormalLongObject accepted(&fFlashes, false, 0);
  // An end time equal to the target time is still accepted; only an earlier one is refused.
  EXPECT_EQ(accepted.setVar(info), 1);
  info.fEndTime = 1999;
  CNormalLongObject refused(&fFlashes, false, 0);
  EXPECT_EQ(refused.setVar(info), 0);
  // Only the refused record raises a screen.
  ASSERT_EQ(fErrorScreens.size(), 1u);
  EXPECT_EQ(fErrorScreens[0], "譜面作成中にエラーが発生しました\n");
  EXPECT_NE(log().find("ERROR: setVar = 1999 targetTime = 2000 FILE = "), std::string::npos);
}

TEST_F(NoteTest, RecordChecksStopAtTheFirstFault) {
  struct Case {
    void (*spoil)(CObjInfo&);
    const char* logged;
  };
  // straightInfo leaves the wall points unfilled, so asking for a reflection makes that check log
  // them unset. An index of 4 with no earlier note logs prevIndexObj = 0.
  const Case cases[] = {
      {[](CObjInfo& i) { i.concNum = 0; }, "ERROR: concNum = 0\n"},
      {[](CObjInfo& i) { i.createPos.x = -1; }, "ERROR: createPos( -1 , 274 )\n"},
      {[](CObjInfo& i) { i.targetTime = -1; }, "ERROR: targetTime = -1\n"},
      {[](CObjInfo& i) { i.player = 3; }, "ERROR: player = 3\n"},
      {[](CObjInfo& i) { i.ReflectionMaxNum = 1; }, "ERROR: ReflecPosType1( ( -10000 , -10000 ),( -10000 , -10000 ))\n"},
      {[](CObjInfo& i) { i.index = 4; }, "ERROR: prevIndexObj = 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // The log is restarted for each case, so a match cannot come from an earlier case.
    restartDebugLog();
    CObjInfo info = straightInfo(1, {359, 274}, {359, 1050}, 1000, 2000);
    c.spoil(info);
    CNormalNotLongObject note(&fFlashes, false, 0);
    EXPECT_EQ(note.setVar(info), 0);
    EXPECT_NE(log().find(c.logged), std::string::npos);
  }
  // Each refused record raises exactly one screen.
  EXPECT_EQ(fErrorScreens.size(), std::size(cases));
  EXPECT_EQ(fErrorScreens[0], "譜面作成中にエラーが発生しました");
}

TEST_F(NoteTest, JrOnAnOrdinaryNoteAndGoldWithoutNotesAreHandedToTheDrawingThread) {
  CNormalNotLongObject note(&fFlashes, false, 0);
  ASSERT_EQ(note.setVar(straightInfo(1, {359, 274}, {359, 1050}, 1000, 2000)), 1);
  // An ordinary note cannot take a JR. Like the gold note without launched notes below, it refuses
  // and only posts an error.
  EXPECT_EQ(note.sendJr(1), 0);
  CGoldObject gold(&fFlashes, false, 0);
  // The failed vanish leaves the gold note unfinished.
  EXPECT_EQ(gold.vanish(1500, 10, 20, true, 0), 0);
  EXPECT_NE(gold.getState(), CObject::kFinished);
  EXPECT_TRUE(fErrorScreens.empty());  // nothing is drawn from the calling thread

  // Showing the posted errors draws both and empties the queue, which is why the second call
  // returns 0.
  EXPECT_EQ(showPostedErrorMessages(), 2);
  ASSERT_EQ(fErrorScreens.size(), 2u);
  EXPECT_EQ(fErrorScreens[0],
            "システムエラーが発生しました。\nDEBUGLOG.txtを保存して、ソフト制作者にご連絡お願いします。");
  EXPECT_NE(log().find("derivation pointer == NULL FILE = "), std::string::npos);
  EXPECT_NE(log().find("vanishTime = 1500 vanishPos = (10,20) touch = 1 \n"), std::string::npos);
  EXPECT_EQ(showPostedErrorMessages(), 0);
}

}  // namespace
