// The auto player: its plan of judgement counts for a level, and whole demo charts played by it on both sides in
// virtual time, where every note ends as its plan said.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "PlayKitEnvironment.h"
#include "TouchRecord.h"
#include "PlayStepper.h"
#include "platform/crt/CrtRand.h"
#include "playmode/CAutoPlayer.h"
#include "playmode/CPlayMode.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/SharedPlayState.h"
#include "playmode/judge/CJudge.h"
#include "playmode/judge/JudgeTiming.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "utility/DebugLog.h"
#include "utility/SettingFile.h"

namespace {

using playmode::CAutoPlayer;
using playmode::object::CObject;
using playmode::playData::CScoreInfo;
namespace judge = playmode::judge;

// Every test looks this chart up by name and asserts a non-negative id before it prepares a play
// with it.
constexpr const char* kDemoChart = "aurora_basic.vks";

// The settings of one test, restored at its end.
class AutoPlay : public ::testing::Test {
 protected:
  // The tests change AUTO, AUTO1PLV and AUTO2PLV. Saving the whole settings value here and
  // restoring it in TearDown keeps those changes out of later tests.
  void SetUp() override {
    fSaved = g_runtimeSettings;
    restartDebugLog();
  }
  void TearDown() override { g_runtimeSettings = fSaved; }

  SettingValues fSaved;
};

// The kind a planned hit time stands for: on time JUST, 49 ms off GREAT, 96 ms off GOOD, 12.8 s late MISS.
std::int32_t plannedKind(const CObject& note) {
  // The planned offset from the note's target time picks the kind, and only these exact offsets
  // map. Example: target 3000 and planned 2904 give -96, a GOOD; any other offset gives
  // kNotJudged.
  const std::int32_t off = note.fAutoPlayTime - note.getTargetTime();
  switch (off) {
    case 0:
      return judge::kJust;
    case 49:
    case -49:
      return judge::kGreat;
    case 96:
    case -96:
      return judge::kGood;
    // Only a late MISS is listed; -12800 falls to the default.
    case 12800:
      return judge::kMiss;
    default:
      return judge::kNotJudged;
  }
}

std::vector<std::int32_t> planOf(const std::vector<CObject*>& notes) {
  std::vector<std::int32_t> kinds;
  for (const CObject* note : notes) kinds.push_back(plannedKind(*note));
  return kinds;
}

// Uses the kind as an index and counts only 0 to 3. Notes left without a plan therefore add
// nothing, which the auto-off case relies on.
std::array<std::int32_t, 4> countsOf(const std::vector<std::int32_t>& kinds) {
  std::array<std::int32_t, 4> counts{};
  for (const std::int32_t kind : kinds) {
    if (kind >= 0 && kind < 4) ++counts[static_cast<std::size_t>(kind)];
  }
  return counts;
}

// These are the singleton's note lists for one side. The tests read them between preparePlay and
// endPlay.
const std::vector<CObject*>& notesOf(int player) {
  playmode::CObjProductor& builder = playmode::CObjProductor::getInstance();
  return player == 1 ? builder.fObjList1P : builder.fObjList2P;
}

const CScoreInfo& recordOf(int player) { return *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(player); }

// The throws a side makes when every one of its notes is a JUST: its gauge gains by each judgement in time order (a
// long note at its end), and a gold note with a note to throw throws, after its own gain, when the gauge holds 100.
std::int32_t throwsOfAllJust(const std::vector<CObject*>& notes, std::int32_t noteCount) {
  // The gain per judgement falls as the chart grows: up to 200 notes give 5, 201 to 400 give 4,
  // and more give 3.
  const std::int32_t gain = noteCount <= 200 ? 5 : noteCount <= 400 ? 4 : 3;
  std::multimap<std::pair<std::int32_t, bool>, CObject*> byTime;  // (time, gold) so gold notes come last
  for (CObject* note : notes) {
    const std::int32_t time = note->isLong() ? note->asLong()->fEndTime : note->getTargetTime();
    byTime.emplace(std::make_pair(time, note->isGold()), note);
  }
  std::int32_t gauge = 0;
  std::int32_t throws = 0;
  for (const auto& [when, note] : byTime) {
    // The gauge stops at 500. With a gain of 5, twenty JUSTs bring it to 100; a gold note with
    // something to throw that lands then throws and drops the gauge back to 0.
    gauge = std::min(gauge + gain, 500);
    const auto* derived = note->getDerivationList();
    if (note->isGold() && derived != nullptr && !derived->empty() && gauge >= 100) {
      gauge -= 100;
      ++throws;
    }
  }
  return throws;
}

// A judge that keeps every batch the auto player hands it and judges nothing.
class BatchRecordingJudge : public judge::CJudge {
 public:
  // Copies the records out, so each batch outlives the caller's buffer, and remembers whether any
  // batch came from the touch screen.
  void judgeTouch(TouchRecord* records, int count, bool fromTouchScreen) override {
    fBatches.emplace_back(records, records + count);
    fFromTouchScreen = fFromTouchScreen || fromTouchScreen;
  }
  std::vector<std::vector<TouchRecord>> fBatches;
  bool fFromTouchScreen = false;
};

TEST_F(AutoPlay, ATickSendsAtMost32DueNotesPlayer1sFirstEachDownFollowedAtOnceByAFlick) {
  g_runtimeSettings.AUTO = true;
  const std::int32_t chart = PlayKitEnvironment::chartIdOf(kDemoChart);
  ASSERT_GE(chart, 0);
  ASSERT_EQ(playmode::CPlayMode::getInstance().preparePlay(chart, 1), 0);
  BatchRecordingJudge recorder;
  CAutoPlayer& autoPlayer = CAutoPlayer::getInstance();
  // The recorder takes the judge's place, so the tick's batches are only recorded and no note is
  // judged.
  autoPlayer.initialize(recorder, playmode::CObjProductor::getInstance());
  // Twenty notes of each side in flight, in range and due; each at a position that names it.
  constexpr std::int32_t kInFlight = 20;
  const std::int32_t now = 5000;
  playmode::g_sharedPlayState.fPlayStartTime = now;
  for (const int player : {1, 2}) {
    for (std::int32_t k = 0; k < kInFlight; ++k) {
      CObject& note = *notesOf(player)[static_cast<std::size_t>(k)];
      note.startMove(0, false, 0, 0);
      // x = 1000 * player + k and y = player make each record name its note; for example, player
      // 2's note 5 sits at (2005, 2).
      note.fNowPos.store({1000 * player + k, player});
      note.fAutoPlayTime = 4;  // due: less than 5 ms ahead
    }
    playmode::ActiveRange& range =
        player == 1 ? playmode::g_sharedPlayState.fActiveRange1P : playmode::g_sharedPlayState.fActiveRange2P;
    range.first = 0;
    range.last = kInFlight - 1;
  }
  // This note lies past the 32 that are sent, so it cannot change the batches either way.
  notesOf(2)[kInFlight - 1]->fAutoPlayTime = 5;  // not yet due

  // Everything is torn down before the assertions. An ASSERT that returns early therefore cannot
  // leave the auto player, the play state or the prepared play behind for later tests.
  const playmode::PlayWorkerSignals signals = playmode::autoPlayerSignals();
  signals.arm();
  EXPECT_EQ(autoPlayer.tick(now), CAutoPlayer::TickStep::kGoOn);
  signals.stopRequested = true;
  signals.finish(1);
  autoPlayer.initialize();
  playmode::g_sharedPlayState.fPlayStartTime = playmode::kUnsetPlayTime;
  playmode::CPlayMode::getInstance().endPlay();

  // Expects one batch of downs and then one batch of flicks.
  ASSERT_EQ(recorder.fBatches.size(), 2u);
  EXPECT_FALSE(recorder.fFromTouchScreen);
  const std::vector<TouchRecord>& downs = recorder.fBatches[0];
  const std::vector<TouchRecord>& flicks = recorder.fBatches[1];
  ASSERT_EQ(downs.size(), 32u);
  ASSERT_EQ(flicks.size(), 32u);
  for (std::size_t i = 0; i < downs.size(); ++i) {
    SCOPED_TRACE(i);
    // Player 1's twenty, then the first twelve of player 2's.
    const int player = i < kInFlight ? 1 : 2;
    // Example: i = 25 is player 2's note 5, at x 2005.
    const std::int32_t x = 1000 * player + static_cast<std::int32_t>(i < kInFlight ? i : i - kInFlight);
    const TouchRecord& down = downs[i];
    EXPECT_TRUE(down.active);
    EXPECT_EQ(down.state, TouchRecord::kDown);
    EXPECT_EQ(std::make_pair(down.x, down.y), std::make_pair(x, player));
    EXPECT_EQ(std::make_pair(down.downX, down.downY), std::make_pair(x, player));
    EXPECT_EQ(down.downTime, now);
    const TouchRecord& flick = flicks[i];
    EXPECT_EQ(flick.state, TouchRecord::kMove);
    // A flick moves 1000 along x to either side and keeps y.
    EXPECT_EQ(std::abs(flick.x - x), 1000);
    EXPECT_EQ(flick.y, player);
    EXPECT_EQ(std::make_pair(flick.downX, flick.downY), std::make_pair(x, player));
  }
}

TEST_F(AutoPlay, PlanCountsFollowTheLevelAddUpAndNeedRepairOnlyWhenTheyCannotFit) {
  struct Case {
    std::int32_t level;
    std::int32_t notes;
    unsigned int seed;
  };
  // Level 12 must plan all JUST at rate 1000. The other cases mix levels with charts both below
  // and above 100 notes.
  const Case cases[] = {{12, 57, 1}, {0, 100, 2}, {0, 100, 3}, {5, 300, 4}, {11, 1000, 5}, {0, 3, 6}, {6, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.notes) + " notes");
    crt::srand(c.seed);
    // With the same seed this is the rate afterConv is expected to draw: rand() % 50 + 25 * (level
    // + 27), so level 0 lies in 675..724 and level 11 in 950..999. Reseeding before the call makes
    // afterConv start from that same draw.
    const std::int64_t rate = c.level == 12 ? 1000 : crt::rand() % 50 + 25 * (c.level + 27);
    crt::srand(c.seed);
    restartDebugLog();
    const CAutoPlayer::Counts counts = CAutoPlayer::afterConv(c.level, c.notes);
    EXPECT_EQ(counts.just + counts.great + counts.good + counts.miss, c.notes);
    for (const std::int32_t count : {counts.just, counts.great, counts.good, counts.miss}) {
      EXPECT_GE(count, 0);
    }
    if (c.level == 12) {
      EXPECT_EQ(counts, (CAutoPlayer::Counts{c.notes, 0, 0, 0}));
    }
    // A repair can be seen only through this log line.
    const bool repaired = PlayKitEnvironment::log().find("afterConv: just:") != std::string::npos;
    // Below 100 notes (57, 3 and 1 here), the counts may need repair and are checked only for
    // their sum and sign.
    if (c.notes >= 100) {
      // Enough notes: no repair, and the side's achievement rate ends at most 3 per mille below the drawn rate.
      EXPECT_FALSE(repaired) << PlayKitEnvironment::log();
      // Gives the achievement rate in per mille: JUST weighs 3, GREAT 2 and GOOD 1, out of 3 per
      // note. For example, 100 JUSTs give 300 * 1000 / 300 = 1000.
      const std::int64_t achieved =
          (3 * counts.just + 2 * counts.great + counts.good) * std::int64_t{1000} / (3 * c.notes);
      EXPECT_LE(achieved, rate);
      EXPECT_GE(achieved, rate - 3);
    }
  }
}

TEST_F(AutoPlay, LevelsOutsideTheirRangeAreLimitedAndAutoOffLeavesPlayer1Unplanned) {
  const std::int32_t chart = PlayKitEnvironment::chartIdOf(kDemoChart);
  ASSERT_GE(chart, 0);
  struct Case {
    bool autoOn;
    std::int32_t level1;
    std::int32_t level2;
    std::int32_t sameAsLevel2;  // player 2 is planned as with this level
  };
  // In case 1, levels 20 and -3 plan as 12 and 0. In case 2, AUTO is off, so player 1 gets no plan
  // while level 40 plans player 2 as 12.
  const Case cases[] = {{true, 20, -3, 0}, {false, 12, 40, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level1) + " " + std::to_string(c.level2));
    g_runtimeSettings.AUTO = c.autoOn;
    g_runtimeSettings.AUTO1PLV = c.level1;
    g_runtimeSettings.AUTO2PLV = c.level2;
    // Seed 11 is used both times. The second preparePlay draws the same plan only if the
    // out-of-range level is treated as the in-range one.
    ASSERT_EQ(playmode::CPlayMode::getInstance().preparePlay(chart, 11), 0);
    const std::vector<std::int32_t> plan1 = planOf(notesOf(1));
    const std::vector<std::int32_t> plan2 = planOf(notesOf(2));
    playmode::CPlayMode::getInstance().endPlay();
    if (c.autoOn) {
      EXPECT_EQ(countsOf(plan1)[judge::kJust], static_cast<std::int32_t>(plan1.size())) << "20 plays as 12";
    } else {
      EXPECT_EQ(countsOf(plan1), (std::array<std::int32_t, 4>{})) << "player 1's notes get no plan";
    }
    g_runtimeSettings.AUTO2PLV = c.sameAsLevel2;
    ASSERT_EQ(playmode::CPlayMode::getInstance().preparePlay(chart, 11), 0);
    EXPECT_EQ(planOf(notesOf(2)), plan2);
    playmode::CPlayMode::getInstance().endPlay();
  }
}

TEST_F(AutoPlay, AtTheTopLevelADemoChartEndsAllJustWithFullCombosOnBothSides) {
  g_runtimeSettings.AUTO = true;
  g_runtimeSettings.AUTO1PLV = 12;
  g_runtimeSettings.AUTO2PLV = 12;
  const std::int32_t chart = PlayKitEnvironment::chartIdOf(kDemoChart);
  ASSERT_GE(chart, 0);
  std::array<std::int32_t, 2> expectedThrows{};
  // The notes already exist on the call with a negative frame, so the expected throws are worked
  // out there from the chart as built.
  const SteppedPlay play = PlayStepper::play(chart, 5, [&](int frame, std::int32_t, const std::vector<std::string>&) {
    if (frame < 0) {
      const std::int32_t n = playmode::CObjProductor::getInstance().objectNum;
      for (const int player : {1, 2}) {
        expectedThrows[static_cast<std::size_t>(player - 1)] = throwsOfAllJust(notesOf(player), n);
      }
    }
  });
  ASSERT_EQ(play.prepareResult, 0) << PlayKitEnvironment::log();
  EXPECT_EQ(play.result, playmode::CPlayMode::kPlayed);
  EXPECT_EQ(play.lastStep, playmode::CDisplay::FrameStep::kPlayOver);
  for (const int player : {1, 2}) {
    SCOPED_TRACE(player);
    const CScoreInfo& record = recordOf(player);
    const std::int32_t n = record.getNoteCount();
    ASSERT_GT(n, 0);
    EXPECT_EQ(record.getResults(), std::vector<std::int32_t>(static_cast<std::size_t>(n), judge::kJust));
    EXPECT_EQ(record.getCount(judge::kJust), n);
    EXPECT_EQ(record.getMissCount(), 0);
    EXPECT_EQ(record.getMaxCombo(), n) << "a full combo";
    EXPECT_EQ(record.getAchievementRate(), 1000);
    const std::int32_t throws = expectedThrows[static_cast<std::size_t>(player - 1)];
    EXPECT_GT(throws, 0) << "the chart's gold notes throw";
    EXPECT_EQ(record.getJrCount(), throws);
    // 3 for each JUST, 10 for each throw and the full-combo bonus of 50, drained by the end of the play.
    EXPECT_EQ(record.getScore(), 3 * n + 10 * throws + 50);
    EXPECT_EQ(record.getPendingBonus(), 0);
  }
  // Any ERROR line in the play's log fails the test, even when every count matched.
  EXPECT_EQ(PlayKitEnvironment::log().find("ERROR"), std::string::npos) << PlayKitEnvironment::log();
}

TEST_F(AutoPlay, WithLowerLevelsAndAFixedSeedEveryNoteEndsAsPlanned) {
  g_runtimeSettings.AUTO = true;
  g_runtimeSettings.AUTO1PLV = 4;
  g_runtimeSettings.AUTO2PLV = 9;
  const std::int32_t chart = PlayKitEnvironment::chartIdOf(kDemoChart);
  ASSERT_GE(chart, 0);
  std::array<std::vector<std::int32_t>, 2> plans;
  // Levels 4 and 9 with this seed plan every kind at least once, as checked below. A full match of
  // results therefore shows that each kind was carried out.
  const SteppedPlay play = PlayStepper::play(chart, 20261214, [&](int frame, std::int32_t, const std::vector<std::string>&) {
    if (frame < 0) {
      for (const int player : {1, 2}) plans[static_cast<std::size_t>(player - 1)] = planOf(notesOf(player));
    }
  });
  ASSERT_EQ(play.prepareResult, 0) << PlayKitEnvironment::log();
  EXPECT_EQ(play.result, playmode::CPlayMode::kPlayed);
  for (const int player : {1, 2}) {
    SCOPED_TRACE(player);
    const std::vector<std::int32_t>& plan = plans[static_cast<std::size_t>(player - 1)];
    const std::array<std::int32_t, 4> planned = countsOf(plan);
    // The fixture: every kind is planned at least once.
    for (const std::int32_t count : planned) EXPECT_GT(count, 0);
    const CScoreInfo& record = recordOf(player);
    // The results, in note order, must equal the plan note for note, not just in total.
    EXPECT_EQ(record.getResults(), plan);
    for (std::int32_t kind = 0; kind < 4; ++kind) {
      EXPECT_EQ(record.getCount(kind), planned[static_cast<std::size_t>(kind)]) << kind;
    }
  }
}

}  // namespace
