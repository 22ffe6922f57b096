/*
 * Builds the world for the judge tests. Notes are made by hand, filled through setVar and appended
 * to the note builder's list for their side, and may be started and pinned at their judge point.
 * startPlay then resets scores, gauges and the judge, spans both active ranges over every note,
 * and backdates the play start so the play time is the one asked for. The virtual clock never
 * advances by itself, so time moves only through at(). SetUp arms the judge signals and TearDown
 * stops them and destroys the notes, which lets nextCase run the two back to back between table
 * rows.
 */
#include "JudgeFixture.h"

#include <algorithm>

#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/SharedPlayState.h"
#include "playmode/object/CNormalLongObject.h"
#include "playmode/object/CNormalNotLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CTopNotLongObject.h"
#include "playmode/object/NoteFixture.h"
#include "playmode/playData/CJrGauge.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"
#include "utility/SettingFile.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

using playmode::CObjProductor;
using playmode::g_sharedPlayState;
using playmode::object::CObjInfo;
using playmode::object::UNSET_VALUE;

constexpr int kGood = 2;
// Each note is created this long before its target, so a note aimed at 5000 is created at 4000 and
// flies in straight.
constexpr int kFlightTime = 1000;

std::vector<playmode::object::CObject*>& side(int player) {
  CObjProductor& productor = CObjProductor::getInstance();
  // Any player other than 1 gets the 2P list.
  return player == 1 ? productor.fObjList1P : productor.fObjList2P;
}

void setRange(playmode::ActiveRange& range, int first, int last) {
  range.first = first;
  range.last = last;
}

}  // namespace

void JudgeTest::SetUp() {
  restartDebugLog();
  // Error screens are collected instead of shown, so tests can compare fErrorScreens.
  setErrorMessageRecorder([this](const std::string& message) { fErrorScreens.push_back(message); });
  KitTestUseVirtualClock(true);
  KitTestSetClockAutoAdvance(false);
  g_windowWidth = kLogicalWidth;
  g_windowHeight = kLogicalHeight;
  g_runtimeSettings.AUTO = false;
  // As while a play's judge thread runs: ticks go on until a stop is requested.
  playmode::judgeSignals().arm();
  fJudge.initialize();
}

void JudgeTest::TearDown() {
  CObjProductor::getInstance().destroyObjects();
  // Play start and both ranges go back to unset, so the next case judges nothing until its own
  // startPlay.
  g_sharedPlayState.fPlayStartTime = playmode::kUnsetPlayTime;
  for (playmode::ActiveRange* range : {&g_sharedPlayState.fActiveRange1P, &g_sharedPlayState.fActiveRange2P}) {
    setRange(*range, playmode::kUnsetPlayTime, playmode::kUnsetPlayTime);
  }
  g_runtimeSettings.AUTO = false;
  // Stop is requested before finish, closing what SetUp's arm opened.
  playmode::judgeSignals().stopRequested = true;
  playmode::judgeSignals().finish(1);
  KitTestUseVirtualClock(false);
  setErrorMessageRecorder({});
}

CObjInfo JudgeTest::infoFor(int player, int targetTime, ObjPoint at) {
  const std::vector<CObject*>& notes = side(player);
  // The start point is on the player's own side, y 274 for 1P and 941 for 2P.
  CObjInfo info = straightInfo(player, {at.x, player == 1 ? 274 : 941}, at, targetTime - kFlightTime, targetTime);
  info.index = static_cast<int>(notes.size());
  // Links each note to the previous one on its side; the first note gets null.
  info.prevIndexObj = notes.empty() ? nullptr : notes.back();
  return info;
}

void JudgeTest::enter(CObject* note, const CObjInfo& info, bool started) {
  side(info.player).push_back(note);
  // On a rejected setVar this assert only returns from enter, so the caller still gets the note,
  // now in the list, and the test is already failed.
  ASSERT_EQ(note->setVar(info), 1) << log();
  if (started) {
    note->startMove(info.createTime, false, UNSET_VALUE, UNSET_VALUE);
    // Pinned at its judge point after startMove, so the judge sees it there at any play time.
    note->fNowPos.store(info.targetPos);
  }
}

playmode::object::CObject* JudgeTest::lane(int player, int targetTime, ObjPoint at) {
  CObject* note = new playmode::object::CNormalNotLongObject(nullptr, true, 0);
  enter(note, infoFor(player, targetTime, at), true);
  return note;
}

playmode::object::CObject* JudgeTest::top(int player, int targetTime, ObjPoint at) {
  CObject* note = new playmode::object::CTopNotLongObject(nullptr);
  enter(note, infoFor(player, targetTime, at), true);
  return note;
}

playmode::object::CLongObject* JudgeTest::hold(int player, int targetTime, int endTime, ObjPoint at) {
  auto* note = new playmode::object::CNormalLongObject(nullptr, true, 0);
  CObjInfo info = infoFor(player, targetTime, at);
  info.fEndTime = endTime;
  enter(note, info, true);
  return note;
}

playmode::object::CGoldObject* JudgeTest::gold(int player, int targetTime, ObjPoint at) {
  auto* goldNote = new CGoldObject(nullptr, false, 3);
  auto* launched = new playmode::object::CNormalNotLongObject(nullptr, false, 3);
  // 3 - player swaps the sides: 1 becomes 2 and 2 becomes 1.
  const int otherPlayer = 3 - player;
  // It waits until the gold note ends, then flies from there to its own judge point.
  CObjInfo derived = infoFor(otherPlayer, targetTime + kFlightTime, {at.x, otherPlayer == 1 ? 1050 : 165});
  derived.createPos = at;
  // For a gold note aimed at 5000, the launched note is created at 5000 and aimed at 6000. It is
  // entered first but not started, so it waits for the gold note.
  derived.createTime = targetTime;
  derived.fDerivationPointer = goldNote;
  enter(launched, derived, false);
  CObjInfo info = infoFor(player, targetTime, at);
  info.fDerivationList = {launched};
  enter(goldNote, info, true);
  return goldNote;
}

void JudgeTest::startPlay(int elapsed) {
  CObjProductor& productor = CObjProductor::getInstance();
  // A play with 3 notes on 1P and 1 on 2P counts 3.
  const int notes = static_cast<int>(std::max(productor.fObjList1P.size(), productor.fObjList2P.size()));
  productor.objectNum = notes;
  playmode::playData::CScoreInfoAdmin::getInstance().reset(notes);
  playmode::playData::CJrGauge::reset(notes);
  fJudge.reset();
  // An empty side gets the range 0 to -1.
  setRange(g_sharedPlayState.fActiveRange1P, 0, static_cast<int>(productor.fObjList1P.size()) - 1);
  setRange(g_sharedPlayState.fActiveRange2P, 0, static_cast<int>(productor.fObjList2P.size()) - 1);
  // With the clock at 10000 and elapsed 5000, the play starts at 5000.
  fPlayStartTime = GetNowMilliseconds() - elapsed;
  g_sharedPlayState.fPlayStartTime = fPlayStartTime;
}

void JudgeTest::at(int elapsed) {
  // With the play starting at 5000 and the clock at 10000, at(5040) advances 40 ms.
  const int step = fPlayStartTime + elapsed - GetNowMilliseconds();
  ASSERT_GE(step, 0) << "the clock only moves forward";
  KitTestAdvanceClock(step);
}

int JudgeTest::now() const { return GetNowMilliseconds() - fPlayStartTime; }

void JudgeTest::touchScreen(std::vector<TouchRecord> records) {
  // The flag is true for touch-screen batches and false for the auto player's.
  fJudge.judgeTouch(records.data(), static_cast<int>(records.size()), true);
}

void JudgeTest::autoPlayer(std::vector<TouchRecord> records) {
  fJudge.judgeTouch(records.data(), static_cast<int>(records.size()), false);
}

playmode::judge::CJudge::TickStep JudgeTest::tick() { return fJudge.tick(GetNowMilliseconds()); }

// Stamped with the current virtual time, which a touch-screen batch is judged at.
TouchRecord JudgeTest::down(int x, int y) const { return {true, x, y, TouchRecord::kDown, GetNowMilliseconds(), x, y}; }

TouchRecord JudgeTest::moved(TouchRecord touch, int x, int y) {
  touch.state = TouchRecord::kMove;
  touch.x = x;
  touch.y = y;
  return touch;
}

TouchRecord JudgeTest::lifted(TouchRecord touch) {
  touch.state = TouchRecord::kUp;
  return touch;
}

playmode::playData::CScoreInfo& JudgeTest::score(int player) {
  return *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(player);
}

int JudgeTest::gauge(int player) {
  // Player 1 reads gauge 0 and player 2 reads gauge 1.
  return playmode::playData::CJrGauge::getInstance()[static_cast<std::size_t>(player - 1)].getValue();
}

// Both gauges empty as at the start of a play, then the player's filled by GOODs, one point each at any note count.
void JudgeTest::setGauge(int player, int value) {
  // The reset uses objectNum as startPlay last set it.
  playmode::playData::CJrGauge::reset(CObjProductor::getInstance().objectNum);
  for (int k = 0; k < value; ++k) {
    playmode::playData::CJrGauge::getInstance()[static_cast<std::size_t>(player - 1)].addByJudge(kGood);
  }
}

std::string JudgeTest::log() const { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }
