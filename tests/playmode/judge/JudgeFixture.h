// The judge on notes made by hand, in virtual time: each note is active and stands where the test puts it (no
// display moves it), the note lists are the note builder's, the play clock is set so that the play time is what
// the test says, and batches and ticks are handed to a judge of the test's own. Error screens are recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchRecord.h"
#include "playmode/judge/CJudge.h"
#include "playmode/object/CGoldObject.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjInfo.h"
#include "playmode/object/CObject.h"
#include "playmode/playData/CScoreInfo.h"
#include "support/ScopedWorkingFolder.h"

// A judge of the test's own, apart from the play's.
class TestJudge : public playmode::judge::CJudge {
 public:
  TestJudge() = default;
};

class JudgeTest : public ::testing::Test {
 protected:
  using CObject = playmode::object::CObject;
  using CLongObject = playmode::object::CLongObject;
  using CGoldObject = playmode::object::CGoldObject;
  using ObjPoint = playmode::object::ObjPoint;

  void SetUp() override;
  void TearDown() override;

  // Notes of `player` aimed at targetTime, standing at `at`, indexed in the order they are made on their side.
  CObject* lane(int player, int targetTime, ObjPoint at);
  CObject* top(int player, int targetTime, ObjPoint at);
  CLongObject* hold(int player, int targetTime, int endTime, ObjPoint at);
  // A gold lane note and the note of the other side its end launches (the last note of that side so far).
  CGoldObject* gold(int player, int targetTime, ObjPoint at);
  static CObject* launchedBy(CGoldObject* gold) { return gold->getDerivationList()->front(); }

  // Ends a case of a table: notes freed, clock and settings as at the start of the test.
  void nextCase() {
    TearDown();
    SetUp();
  }
  // A new play over the notes made so far: scores, gauges and the judge reset, both active ranges over every note,
  // the clock at play time `elapsed`.
  void startPlay(int elapsed);
  // The clock moved on to play time `elapsed`.
  void at(int elapsed);
  int now() const;
  // One batch from the touch screen (window pixels) or from the auto player (logical units).
  void touchScreen(std::vector<TouchRecord> records);
  void autoPlayer(std::vector<TouchRecord> records);
  // One tick of the judge thread now.
  playmode::judge::CJudge::TickStep tick();
  // A touch going down now at (x, y); the same touch moved to, or lifted at, (x, y).
  TouchRecord down(int x, int y) const;
  static TouchRecord moved(TouchRecord touch, int x, int y);
  static TouchRecord lifted(TouchRecord touch);

  static playmode::playData::CScoreInfo& score(int player);
  static int gauge(int player);
  // Both gauges emptied, then the player's set to `value` (at most 500).
  static void setGauge(int player, int value);
  std::string log() const;

  TestJudge fJudge;
  std::vector<std::string> fErrorScreens;

 private:
  // The build record of the next note of `player`'s side.
  static playmode::object::CObjInfo infoFor(int player, int targetTime, ObjPoint at);
  // Fills the note and puts it at the end of its side's list; started: moving and standing at its judge point.
  void enter(CObject* note, const playmode::object::CObjInfo& info, bool started);

  ScopedWorkingFolder fFolder;
  int fPlayStartTime = 0;
};
