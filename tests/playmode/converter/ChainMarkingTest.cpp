// Chains of BMS rows by score type: the default pass chains a slot's notes by row distance and even spacing, the
// typed passes by named lanes, slot groups and a repeating interval.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "playmode/converter/CBmsConverter.h"
#include "playmode/converter/ConverterFixture.h"

namespace playmode {
namespace {

// One row to build: its hit time in milliseconds and the notes it holds, each given by slot and
// value.
struct RowSpec {
  double time;
  std::vector<std::pair<std::size_t, std::int32_t>> notes;  // slot, value (1 tap, else a long note)
};

using Place = std::pair<std::size_t, std::size_t>;  // row, slot

// A named case: score type 2 or 3 picks that typed pass and any other value picks the default
// pass; `chained` is every (row, slot) place the pass must mark, and no other.
struct ChainCase {
  const char* name;
  int scoreType;
  std::vector<RowSpec> rows;
  std::set<Place> chained;
};

// Builds one CTimeSlot per spec in order: it sets the hit time, stores each note's value in its
// slot and counts the note in fObjNum, so the passes see the object count they would after a
// conversion.
TimeSlotList rowsOf(const std::vector<RowSpec>& specs) {
  TimeSlotList rows;
  for (const RowSpec& spec : specs) {
    CTimeSlot& row = rows.emplace_back();
    row.fHitTime = spec.time;
    for (const auto& [slot, value] : spec.notes) {
      row.fChannelObj[slot].fValue = value;
      ++row.fObjNum;
    }
  }
  return rows;
}

// Collects every marked place over all rows and all kChannelCount slots, so a case is checked only
// on which notes chain, not on the order in which the pass marked them.
std::set<Place> chainedPlaces(const TimeSlotList& rows) {
  std::set<Place> places;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t slot = 0; slot < CTimeSlot::kChannelCount; ++slot) {
      if (rows[row].fChannelObj[slot].fChained) {
        places.emplace(row, slot);
      }
    }
  }
  return places;
}

using ChainMarkingTest = ConverterFixture;

TEST_F(ChainMarkingTest, ScoreTypeChoosesHowNotesChain) {
  // Times are in milliseconds. In the midway case, slot 0 has taps at 0 and 200 and slot 1 has one
  // at 100, exactly halfway, so only row 2, slot 0 is marked. Moving that row to 99 ms leaves
  // nothing chained.
  const std::vector<ChainCase> cases{
      {"default: taps of one slot on successive rows chain from the second on", 0,
       {{0, {{0, 1}}}, {100, {{0, 1}}}, {200, {{0, 1}}}},
       {{1, 0}, {2, 0}}},
      {"default: a row exactly midway between two taps keeps them chained", 0,
       {{0, {{0, 1}}}, {100, {{1, 1}}}, {200, {{0, 1}}}},
       {{2, 0}}},
      {"default: a row 1 ms off the midpoint breaks the chain", 0,
       {{0, {{0, 1}}}, {99, {{1, 1}}}, {200, {{0, 1}}}},
       {}},
      {"default: rows at the thirds of the gap keep the chain", 0,
       {{0, {{0, 1}}}, {100, {{1, 1}}}, {200, {{2, 1}}}, {300, {{0, 1}}}},
       {{3, 0}}},
      {"default: a chain stops when the gap changes by more than 1 ms", 0,
       {{0, {{0, 1}}}, {100, {{0, 1}}}, {175, {{1, 1}}}, {250, {{0, 1}}}},
       {{1, 0}}},
      {"default: no chain after a long note, but a long note chains to the tap before it", 0,
       {{0, {{0, 500}}}, {100, {{0, 1}}}, {200, {{0, 300}}}},
       {{2, 0}}},
      {"default: a note four rows after the previous one of its slot is not chained", 0,
       {{0, {{0, 1}}}, {100, {{1, 1}}}, {200, {{2, 1}}}, {300, {{3, 1}}}, {400, {{0, 1}}}},
       {}},
      {"default: a top note does not chain across a row that holds its twin top slot", 0,
       {{0, {{8, 1}}}, {100, {{11, 1}}}, {200, {{8, 1}}}, {300, {{1, 1}}}, {400, {{8, 1}}}},
       {{4, 8}}},
      {"default: scratch slots never chain", 0,
       {{0, {{14, 1}}}, {100, {{14, 1}}}, {200, {{14, 1}}}},
       {}},
      {"type 2: a tap of the other group in the same named lane does not chain, the next one does", 2,
       {{0, {{0, 1}}}, {100, {{4, 1}}}, {200, {{4, 1}}}},
       {{2, 4}}},
      {"type 2: scratch taps at a steady interval chain from the second on", 2,
       {{0, {{14, 1}}}, {100, {{14, 1}}}, {200, {{14, 1}}}},
       {{1, 14}, {2, 14}}},
      {"type 3: scratch slots are left alone", 3,
       {{0, {{14, 1}}}, {100, {{14, 1}}}, {200, {{14, 1}}}},
       {}},
      {"type 2: a chain at 250 ms goes on for a gap of 251 ms", 2,
       {{0, {{0, 1}}}, {250, {{0, 1}}}, {500, {{0, 1}}}, {751, {{0, 1}}}},
       {{1, 0}, {2, 0}, {3, 0}}},
      {"type 2: a chain at 250 ms ends at a gap of 252 ms", 2,
       {{0, {{0, 1}}}, {250, {{0, 1}}}, {500, {{0, 1}}}, {752, {{0, 1}}}},
       {{1, 0}, {2, 0}}},
      {"type 2: a long note breaks the lane's chain", 2,
       {{0, {{0, 1}}}, {100, {{0, 400}}}, {600, {{0, 1}}}},
       {{1, 0}}},
  };
  // Each case gets its own converter and rows, so marks from one case never carry into the next.
  for (const ChainCase& test : cases) {
    SCOPED_TRACE(test.name);
    std::int32_t objNum = 0;
    std::int32_t musicStart = -1;
    CBmsConverter converter(&objNum, &musicStart, 1);
    TimeSlotList rows = rowsOf(test.rows);
    // Calls the chain pass directly on the built rows, so no chart text or timing conversion is
    // involved.
    const bool marked = test.scoreType == 2   ? converter.setChainFlagsType2(rows)
                        : test.scoreType == 3 ? converter.setChainFlagsType3(rows)
                                              : converter.setChainFlagsDefault(rows);
    // Each pass returns true even when it marks nothing, as in the scratch and broken-gap cases.
    EXPECT_TRUE(marked);
    EXPECT_EQ(chainedPlaces(rows), test.chained);
  }
}

// The same four taps on channel 16 chain three times under `#SCORETYPE 2`, but not under type 3 or
// with no type line, as the scratch cases above do. Channel 11's four taps chain three times under
// the default pass.
TEST_F(ChainMarkingTest, ScoreTypeLineOfTheChartPicksThePass) {
  const std::string scratches = "#00016:01010101\n";
  EXPECT_EQ(chainedPlaces(convertBmsText("#BPM 120\n#SCORETYPE 2\n" + scratches).rows1P).size(), 3U);
  EXPECT_TRUE(chainedPlaces(convertBmsText("#BPM 120\n#SCORETYPE 3\n" + scratches).rows1P).empty());
  EXPECT_TRUE(chainedPlaces(convertBmsText("#BPM 120\n" + scratches).rows1P).empty());
  EXPECT_EQ(chainedPlaces(convertBmsText("#BPM 120\n#00011:01010101\n").rows1P).size(), 3U);
}

}  // namespace
}  // namespace playmode
