// Long notes: a hold begins with a touch-down, is kept while a finger stays in the box of the point where it began,
// completes within 10 ms of its end (let go in its last 120 ms or not), and breaks when no finger was in the box for
// 100 ms earlier than that. The hold table holds 30 notes; the holds it refuses are logged within the play's budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JudgeFixture.h"
#include "playmode/judge/JudgeTiming.h"
#include "utility/PostedErrorMessages.h"

namespace {

using playmode::judge::kGood;
using playmode::judge::kJust;
using playmode::judge::kNotJudged;
using playmode::object::CObject;
using TickStep = playmode::judge::CJudge::TickStep;

constexpr int kTarget = 5000;
constexpr int kEnd = 6000;
constexpr int kTick = 5;

TEST_F(JudgeTest, AHoldCompletesAtItsEndOrBreaks100MsAfterTheLastFingerInItsBox) {
  struct Case {
    const char* name;
    int player;
    int releaseAt;    // the finger lifts after the tick at this time (0: held to the end; before kTarget: at once)
    int moveOutAt;    // the finger moves out of the box after the tick at this time (0: never)
    bool headDrifts;  // the head's current position leaves the hold point while held
    int breakAt;      // play time of the break (0: the hold completes)
  };
  const Case cases[] = {
      {"held to the end", 1, 0, 0, false, 0},
      {"released early", 1, 5500, 0, false, 5600},
      {"released at once: the hold counts as touched from its start", 1, kTarget - 1, 0, false, 5100},
      {"released when a break still falls 120 ms before the end", 1, 5780, 0, false, 5880},
      {"released 5 ms later: the break would fall in the last 120 ms", 1, 5785, 0, false, 0},
      {"released in the last 119 ms", 1, 5881, 0, false, 0},
      {"finger moved out of the box", 1, 0, 5500, false, 5600},
      {"the head drawn past the hold point: the hold point counts", 1, 0, 0, true, 0},
      {"an automatic side is never broken", 2, 5500, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjPoint point = c.player == 1 ? ObjPoint{359, 1050} : ObjPoint{359, 165};
    CLongObject* note = hold(c.player, kTarget, kEnd, point);
    startPlay(kTarget);
    const TouchRecord finger = down(point.x, point.y);
    c.player == 1 ? touchScreen({finger}) : autoPlayer({finger});
    ASSERT_TRUE(note->isHolding());
    EXPECT_EQ(note->getStartJudge(), kJust);
    if (c.releaseAt != 0 && c.releaseAt < kTarget) touchScreen({lifted(finger)});
    int brokenAt = 0;
    for (int t = kTarget; t <= kEnd + 20 && note->getState() != CObject::kFinished; t += kTick) {
      at(t);
      tick();
      if (note->isBroken() && brokenAt == 0) brokenAt = t;
      if (c.headDrifts) note->fNowPos.store({point.x, 1250});
      if (t == c.releaseAt) c.player == 1 ? touchScreen({lifted(finger)}) : autoPlayer({lifted(finger)});
      if (t == c.moveOutAt) touchScreen({moved(finger, point.x + 113, point.y)});
    }
    EXPECT_EQ(brokenAt, c.breakAt);
    if (c.breakAt == 0) {
      EXPECT_EQ(note->getState(), CObject::kFinished);
      EXPECT_EQ(note->getResult(), kJust);
      EXPECT_EQ(note->getVanishTime(), 5995);  // the first tick less than 10 ms before the end
      EXPECT_EQ(score(c.player).getCombo(), 1);
    } else {
      // Broken: a miss at once; the note drifts on and ends itself.
      EXPECT_FALSE(note->isHolding());
      EXPECT_EQ(note->fBreakTime, c.breakAt);
      EXPECT_EQ(score(c.player).getMissCount(), 1);
      EXPECT_NE(note->getState(), CObject::kFinished);
    }
    nextCase();
  }
}

// The hold table: all 30 entries taken, by holds of player 2 (an automatic side, never broken).
class HoldTableTest : public JudgeTest {
 protected:
  // 31 long notes of player 2 at kTarget, no two in one box, the first ending at 5500 and the others at 7000; a
  // play starts and the auto player goes down on all of them at once: the first 30 are held, the 31st refused.
  std::vector<CLongObject*> fillTable() {
    std::vector<CLongObject*> notes;
    std::vector<TouchRecord> downs;
    for (int i = 0; i < 31; ++i) {
      const ObjPoint point{60 + 120 * (i % 6), 40 + 110 * (i / 6)};
      notes.push_back(hold(2, kTarget, i == 0 ? 5500 : 7000, point));
    }
    startPlay(kTarget);
    for (const CLongObject* note : notes) downs.push_back(down(note->getNowPos().x, note->getNowPos().y));
    autoPlayer(downs);
    return notes;
  }
  TouchRecord downOn(const CLongObject* note) const { return down(note->getNowPos().x, note->getNowPos().y); }
};

// The hold table takes the first free entry; when all 30 are in use the 31st hold is refused with a log line (it must
// not overwrite a hold in progress, which would then never end).
TEST_F(HoldTableTest, A31stConcurrentHoldIsRefusedAndTakenOnceAnEntryIsFree) {
  const std::vector<CLongObject*> notes = fillTable();
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(notes[static_cast<std::size_t>(i)]->isHolding()) << i;
  EXPECT_FALSE(notes[30]->isHolding());
  EXPECT_NE(log().find("hold table full: hold of note 30 of player 2 refused"), std::string::npos) << log();

  for (int t = kTarget; t <= 5500; t += kTick) {
    at(t);
    tick();
  }
  EXPECT_EQ(notes[0]->getResult(), kJust);
  autoPlayer({downOn(notes[30])});
  EXPECT_TRUE(notes[30]->isHolding());
  EXPECT_EQ(notes[30]->getStartJudge(), kGood);
  for (int t = 5505; t <= 7000; t += kTick) {
    at(t);
    tick();
  }
  for (const CLongObject* note : notes) EXPECT_EQ(note->getState(), CObject::kFinished);
  EXPECT_EQ(score(2).getCombo(), 31);
}

// A refused note stays due, so the auto player (or a finger) tries it again at every tick: a play logs its first ten
// refusals and, once it is over, the count of the rest in one line; the next play has its ten again.
TEST_F(HoldTableTest, RefusalsRepeatedAtEveryTickAreLoggedTenTimesAndTheRestCountedAtThePlaysEnd) {
  struct Case {
    int retries;  // auto-player ticks that go down on the refused note again, after the first refusal
    std::size_t linesLogged;
    const char* countLine;  // nullptr: none
  };
  const Case cases[] = {
      {80, 10, "71 more holds were refused for a full hold table; they were not logged one by one"},
      {0, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retries);
    const std::vector<CLongObject*> notes = fillTable();
    for (int retry = 1; retry <= c.retries; ++retry) {
      at(kTarget + retry * kTick);
      tick();
      autoPlayer({downOn(notes[30])});
    }
    ASSERT_FALSE(notes[30]->isHolding());
    fJudge.endPlay();
    const std::string text = log();
    std::size_t lines = 0;
    for (std::size_t at = text.find("hold table full"); at != std::string::npos;
         at = text.find("hold table full", at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, c.linesLogged) << text;
    EXPECT_EQ(text.find("more holds were refused") != std::string::npos, c.countLine != nullptr) << text;
    if (c.countLine != nullptr) {
      EXPECT_NE(text.find(c.countLine), std::string::npos) << text;
    }
    nextCase();
  }
}

TEST_F(JudgeTest, ALongNoteWithoutLengthCompletesAndBreaksWithoutDividingByZero) {
  CLongObject* note = hold(1, kTarget, kTarget, {359, 1050});
  startPlay(kTarget - 120);
  const TouchRecord finger = down(359, 1050);
  touchScreen({finger});
  tick();
  touchScreen({lifted(finger)});
  for (int t = kTarget - 115; note->getState() != CObject::kFinished && t <= kTarget + 20; t += kTick) {
    at(t);
    tick();
  }
  EXPECT_EQ(note->getResult(), kGood);
  EXPECT_EQ(score(1).getCombo(), 1);

  CLongObject* other = hold(1, kTarget + 100, kTarget + 100, {359, 1050});
  startPlay(kTarget + 100);
  touchScreen({down(359, 1050)});
  ASSERT_TRUE(other->isHolding());
  EXPECT_EQ(fJudge.breakLong(other, kTarget + 100), 1);
  EXPECT_TRUE(other->isBroken());
  EXPECT_EQ(score(1).getMissCount(), 1);
}

// A hold that reaches its end without a start judgement is a fault: the judge thread ends in failure, and its error
// screen is posted for the display thread (the judge thread must not wait for a key).
TEST_F(JudgeTest, AHoldEndingWithoutAStartJudgementFailsTheTickAndPostsTheErrorScreen) {
  CLongObject* note = hold(1, kTarget, kEnd, {359, 1050});
  startPlay(kTarget);
  touchScreen({down(359, 1050)});
  note->beginHold(kTarget, kNotJudged);
  TickStep last = TickStep::kGoOn;
  for (int t = kTarget; t <= kEnd && last == TickStep::kGoOn; t += kTick) {
    at(t);
    last = tick();
  }
  EXPECT_EQ(last, TickStep::kFailed);
  EXPECT_NE(log().find("ERROR: judge 4 FILE"), std::string::npos);
  EXPECT_TRUE(fErrorScreens.empty()) << "shown only by the drawing thread";
  EXPECT_EQ(showPostedErrorMessages(), 1);
  EXPECT_EQ(fErrorScreens, std::vector<std::string>{"エラーが発生しました"});
}

}  // namespace
