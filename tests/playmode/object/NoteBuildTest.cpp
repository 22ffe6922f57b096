#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <vector>

#include "NoteFixture.h"
#include "platform/crt/CrtRand.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/object/CGoldObject.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"

namespace {

using playmode::CObjProductor;
using playmode::CTimeSlot;
using playmode::TimeSlotList;
using playmode::object::CObject;
using playmode::object::ObjPoint;

struct Slot {
  int slot;
  int value = 1;
  bool chained = false;
  bool fixedLine = false;
};

CTimeSlot row(double hit, std::initializer_list<Slot> slots, double appear = -1, double early = -1) {
  CTimeSlot r;
  r.fHitTime = hit;
  r.fAppearTime = appear < 0 ? hit - 1000 : appear;
  r.fEarlyAppearTime = early < 0 ? r.fAppearTime : early;
  for (const Slot& s : slots) {
    r.fChannelObj[s.slot].fValue = s.value;
    r.fChannelObj[s.slot].fChained = s.chained;
    r.fChannelObj[s.slot].fFixedLine = s.fixedLine;
  }
  r.fObjNum = static_cast<int>(slots.size());
  return r;
}

class NoteBuildTest : public NoteTest {
 protected:
  void TearDown() override {
    fBuilder.destroyObjects();
    NoteTest::TearDown();
  }
  int build(const TimeSlotList& rows1P, const TimeSlotList& rows2P, int count) {
    fBuilder.bindReflecEffect(&fFlashes);
    return fBuilder.produce(rows1P, rows2P, count);
  }
  CObject* p1(int i) { return fBuilder.fObjList1P.at(i); }
  CObject* p2(int i) { return fBuilder.fObjList2P.at(i); }

  CObjProductor fBuilder;
};

TEST_F(NoteBuildTest, EmptyChartBuildsTwoEmptyLists) {
  EXPECT_EQ(build({}, {}, 0), 0);
  EXPECT_TRUE(fBuilder.fObjList1P.empty());
  EXPECT_TRUE(fBuilder.fObjList2P.empty());
  EXPECT_EQ(fBuilder.fJrReference1P, 0);
}

TEST_F(NoteBuildTest, RowsWithMoreOrFewerNotesThanTheCountFail) {
  const TimeSlotList two{row(1000, {{0}, {1}})};
  EXPECT_EQ(build(two, two, 1), 1);
  EXPECT_NE(log().find("objCreateErr objIndex = 1 objectNum = 1 player = 1"), std::string::npos);
  fBuilder.destroyObjects();
  EXPECT_EQ(build(two, TimeSlotList{row(1000, {{0}})}, 2), 1);
  EXPECT_NE(log().find("objCreateErr2 objIndex = 1 objectNum = 2 player = 2"), std::string::npos);
  ASSERT_EQ(fErrorScreens.size(), 2u);
  EXPECT_EQ(fErrorScreens[0], "譜面作成中にエラーが発生しました。");
}

TEST_F(NoteBuildTest, GoldNotesLaunchTheOtherSidesNotesAppearingAtTheirHit) {
  // Player 2's single lane note hit at 1000 is the gold candidate; player 1's notes appear around that instant.
  const TimeSlotList rows1P{
      row(3000, {{0}}, 1002),              // appears 2 ms after the hit: first pass
      row(3100, {{1}}, 1003, 1000),        // 3 ms after, early appear window holds the hit: second pass
      row(3200, {{2}}, 1003, 1003),        // 3 ms after, window starts too late: not launched
      row(3300, {{3, 1, false, true}}, 1000),  // fixed-line: never launched
  };
  const TimeSlotList rows2P{
      row(1000, {{4}}, 0),
      row(1000, {{8}, {9, 300}}, 0),  // top and long notes at the same hit never become gold
      row(9000, {{5}}, 8000),
  };
  ASSERT_EQ(build(rows1P, rows2P, 4), 0);
  ASSERT_TRUE(p2(0)->isGold());
  EXPECT_FALSE(p2(1)->isGold());
  EXPECT_FALSE(p2(2)->isGold());
  EXPECT_EQ(*p2(0)->getDerivationList(), (std::vector<CObject*>{p1(0), p1(1)}));
  EXPECT_EQ(p1(0)->getDerivationPointer(), p2(0));
  EXPECT_EQ(p1(1)->getDerivationPointer(), p2(0));
  EXPECT_FALSE(p1(2)->hasDerivationPointer());
  EXPECT_FALSE(p1(3)->hasDerivationPointer());
  // Launched notes start at the gold note's judge x, reflect once, and all leave towards one wall.
  EXPECT_EQ(p1(0)->getCreatePos().x, p2(0)->getTargetPos().x);
  EXPECT_EQ(p1(0)->getReflectionNum(), 1);
  EXPECT_EQ(p1(0)->getReflectionMaxNum(), 2);
  EXPECT_EQ(p1(0)->getObjStartDirection(), p1(1)->getObjStartDirection());
  EXPECT_EQ(p1(2)->getReflectionMaxNum(), 0);
  // Player 2's highest gold index is 0: 5 % of 1 note gives player 1 no JR reference.
  EXPECT_EQ(fBuilder.fJrReference1P, 0);
}

TEST_F(NoteBuildTest, JrReferencesTakeAShareOfTheOtherSidesGoldNotesByChartSize) {
  struct Case {
    int count;
    int reference;
  };
  for (const Case& c : {Case{200, 10}, Case{201, 8}, Case{400, 16}, Case{401, 12}}) {
    SCOPED_TRACE(c.count);
    TimeSlotList rows1P;
    TimeSlotList rows2P;
    for (int i = 0; i < c.count; ++i) {
      rows1P.push_back(row(100000 + 100 * i, {{0}}, 99000 + 100 * i));
      rows2P.push_back(row(200000 + 100 * i, {{0}}, 199000 + 100 * i));
    }
    rows1P.back().fAppearTime = rows2P.back().fHitTime;  // player 2's last note is gold
    rows1P.back().fEarlyAppearTime = rows1P.back().fAppearTime;
    ASSERT_EQ(build(rows1P, rows2P, c.count), 0);
    EXPECT_EQ(fBuilder.fJrReference1P, c.reference);
    EXPECT_EQ(fBuilder.fJrReference2P, 0);
    fBuilder.destroyObjects();
  }
}

TEST_F(NoteBuildTest, ChainedNotesLinkToTheSlotsPreviousNoteOfTheirSide) {
  const TimeSlotList rows{
      row(1000, {{0}, {1, 1, true}}),  // slot 1 chained with no earlier note: a lone note
      row(1100, {{2}}),
      row(1200, {{0, 1, true}}),
      row(1300, {{0, 400, true}}),  // a long note ending at 1700
  };
  ASSERT_EQ(build(rows, rows, 5), 0);
  CObject* head = p1(0);
  EXPECT_EQ(head->getRootChainObj(), head);
  EXPECT_EQ(head->getLastChainObj(), p1(4));
  EXPECT_EQ(head->getNextChainObj(), p1(3));
  EXPECT_EQ(p1(3)->getPrevChainObj(), head);
  EXPECT_EQ(p1(3)->getNextChainObj(), p1(4));
  EXPECT_EQ(p1(4)->getRootChainObj(), head);
  EXPECT_EQ(p1(4)->getLastChainObj(), p1(4));
  EXPECT_FALSE(p1(1)->hasPrevChainObj());
  EXPECT_EQ(p1(1)->getRootChainObj(), nullptr);
  ASSERT_TRUE(p1(4)->isLong());
  EXPECT_EQ(p1(4)->asLong()->fEndTime, 1700);
  // The chain shares its head's lane and start.
  EXPECT_EQ(p1(3)->getTargetPos(), head->getTargetPos());
  EXPECT_EQ(p1(4)->getCreatePos(), head->getCreatePos());
  EXPECT_TRUE(p1(0)->isConcurrent());
  EXPECT_EQ(p1(0)->getConcNum(), 2);
  EXPECT_FALSE(p1(2)->isConcurrent());
}

TEST_F(NoteBuildTest, OnlyPlayerOnesNoteSoundsWhenBothSidesHitAtOnce) {
  const TimeSlotList rows1P{row(1000, {{0}}), row(2000, {{0, 500}})};
  const TimeSlotList rows2P{row(1001, {{0}}), row(1500, {{0, 1001}})};  // the long note ends at 2501
  ASSERT_EQ(build(rows1P, rows2P, 2), 0);
  EXPECT_TRUE(p1(0)->hasJudgeSound());
  EXPECT_FALSE(p2(0)->hasJudgeSound());
  EXPECT_TRUE(p2(1)->hasJudgeSound());
  EXPECT_FALSE(p2(1)->asLong()->hasEndJudgeSound());  // player 1's long note ends 1 ms away
  fBuilder.destroyObjects();

  const TimeSlotList apart{row(1002, {{0}}), row(1500, {{0, 1003}})};
  ASSERT_EQ(build(rows1P, apart, 2), 0);
  EXPECT_TRUE(p2(0)->hasJudgeSound());
  EXPECT_TRUE(p2(1)->asLong()->hasEndJudgeSound());
}

// One note a row, a millisecond or two apart, taps and short long notes mixed, so that hit and end times of the two
// sides meet often.
TimeSlotList randomRows(std::mt19937& random, int notes) {
  std::uniform_int_distribution<int> gap(0, 3);
  std::uniform_int_distribution<int> slot(0, 6);
  std::uniform_int_distribution<int> value(-2, 4);  // 1 or below: a tap
  TimeSlotList rows;
  double hit = 1000;
  for (int k = 0; k < notes; ++k) {
    hit += gap(random);
    const int length = value(random);
    rows.push_back(row(hit, {{slot(random), length <= 1 ? 1 : length}}));
  }
  return rows;
}

// The value of the row's one note.
int onlyValueOf(const CTimeSlot& r) {
  return std::find_if(r.fChannelObj.begin(), r.fChannelObj.end(), [](const auto& c) { return c.hasObject(); })->fValue;
}

// The rule as it reads, every note of player 2 against every note of player 1, on charts full of near misses.
TEST_F(NoteBuildTest, PlayerTwoSoundsFollowTheRuleOnRandomCharts) {
  std::mt19937 random(1215);
  for (int chart = 0; chart < 20; ++chart) {
    const TimeSlotList rows1P = randomRows(random, 60);
    const TimeSlotList rows2P = randomRows(random, 60);
    ASSERT_EQ(build(rows1P, rows2P, 60), 0);
    const auto near = [](long long a, long long b) { return a - b < 2 && b - a < 2; };
    for (std::size_t i = 0; i < rows2P.size(); ++i) {
      const auto hit2 = static_cast<long long>(rows2P[i].fHitTime);
      const int length2 = onlyValueOf(rows2P[i]);
      bool hitMet = false;
      bool endMet = false;
      for (const CTimeSlot& r1 : rows1P) {
        const auto hit1 = static_cast<long long>(r1.fHitTime);
        const int length1 = onlyValueOf(r1);
        hitMet = hitMet || near(hit1, hit2);
        endMet = endMet || near(hit1, hit2 + length2) || (length1 != 1 && near(hit1 + length1, hit2 + length2));
      }
      EXPECT_EQ(p2(static_cast<int>(i))->hasJudgeSound(), !hitMet) << "chart " << chart << " note " << i;
      if (length2 != 1) {
        EXPECT_EQ(p2(static_cast<int>(i))->asLong()->hasEndJudgeSound(), !endMet) << "chart " << chart << " note " << i;
      }
    }
    fBuilder.destroyObjects();
    if (HasFailure()) return;
  }
}

TEST_F(NoteBuildTest, AClosedWindowStopsTheBuildingWithoutAMessage) {
  const TimeSlotList rows{row(1000, {{0}}), row(2000, {{1}}), row(3000, {{2}})};
  // Asked first once the notes are linked: a yes there stops the building before any note is made.
  int questions = 0;
  EXPECT_EQ(fBuilder.produce(rows, rows, 3, playmode::ConversionCancel([&questions] { return ++questions >= 1; })), 1);
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(fErrorScreens.empty());
  EXPECT_NE(log().find("chart conversion stopped at its caller's request"), std::string::npos);
  EXPECT_EQ(log().find("setChainInfo"), std::string::npos);
  EXPECT_TRUE(fBuilder.fObjList1P.empty());
}

TEST_F(NoteBuildTest, ClassesFollowTheSlots) {
  const TimeSlotList rows{row(1000, {{0, 1, false, true}, {8}, {11, 200}, {3, 200}})};
  ASSERT_EQ(build(rows, rows, 4), 0);
  EXPECT_EQ(p1(0)->getObjKind(), CObject::kNormalKind);
  EXPECT_TRUE(p1(0)->isVertical());
  EXPECT_EQ(p1(0)->getTargetPos(), (ObjPoint{104, 1050}));
  EXPECT_EQ(p1(0)->getCreatePos(), (ObjPoint{104, 274}));  // a fixed-line note falls straight down its lane
  EXPECT_EQ(p2(0)->getCreatePos(), (ObjPoint{614, 941}));
  EXPECT_EQ(p1(1)->getLaneSlot(), 3);  // notes of a row follow slot order
  EXPECT_TRUE(p1(1)->isLong());
  EXPECT_EQ(p1(2)->getObjKind(), CObject::kTopKind);
  EXPECT_FALSE(p1(2)->isLong());
  EXPECT_EQ(p1(3)->getTargetPos(), (ObjPoint{118, 832}));  // slot 11 is top point 1, as slot 8
  EXPECT_EQ(p2(3)->getTargetPos(), (ObjPoint{600, 383}));
  EXPECT_TRUE(p1(3)->isTop() && p1(3)->isLong());
  EXPECT_EQ(p1(3)->getLaneSlot(), -1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p1(i)->getState(), CObject::kWaiting);
}

TEST_F(NoteBuildTest, FixedSeedGivesAPinnedPlacement) {
  const TimeSlotList rows1P{row(1000, {{0}, {1}}), row(1500, {{5}}), row(2000, {{2, 300}}), row(2600, {{14}})};
  const TimeSlotList rows2P{row(1200, {{0}}), row(1700, {{1}, {2}}), row(2200, {{9}}), row(3000, {{16}})};
  std::vector<std::vector<int>> runs;
  for (int run = 0; run < 2; ++run) {
    crt::srand(2024);
    ASSERT_EQ(build(rows1P, rows2P, 5), 0);
    std::vector<int> placement;
    for (CObject* note : fBuilder.fObjList1P) {
      placement.insert(placement.end(), {note->getTargetPos().x, note->getCreatePos().x, note->getObjStartDirection()});
    }
    for (CObject* note : fBuilder.fObjList2P) {
      placement.insert(placement.end(), {note->getTargetPos().x, note->getCreatePos().x, note->getObjStartDirection()});
    }
    runs.push_back(placement);
    fBuilder.destroyObjects();
  }
  EXPECT_EQ(runs[0], runs[1]);
  // {judge x, start x, start direction} per note, player 1 then player 2.
  const std::vector<int> pinned{614, 404, 0, 189, 536, 1, 359, 187, 1, 444, 425, 1, 189, 598, 1,
                                189, 391, 0, 359, 418, 0, 614, 501, 1, 359, 538, 1, 104, 374, 1};
  EXPECT_EQ(runs[0], pinned);
}

}  // namespace
