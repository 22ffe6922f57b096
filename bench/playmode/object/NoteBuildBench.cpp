// Building the notes of a dense chart, as play mode does before every play: both sides hold the same rows, a row
// every 25 ms with two lane notes and every fourth row a top note or a long note, so that many notes of each side
// appear at the hit times of the other's and become gold. Measured at 10,000 and 80,000 notes per side; reports
// notes per second (both sides). The log goes to a temporary working folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "playmode/converter/CTimeSlot.h"
#include "playmode/object/CObjProductor.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

constexpr int kRowStep = 25;      // ms between rows
constexpr int kFlightTime = 1000;  // appear time to hit time
constexpr int kLongLength = 300;
constexpr std::size_t kTopSlot = playmode::CTimeSlot::kFirstTopSlot;

// Rows holding `notes` notes: two lane notes a row, every fourth row a third note (top, or long in lane 2).
playmode::TimeSlotList denseRows(int notes) {
  playmode::TimeSlotList rows;
  int placed = 0;
  for (int k = 0; placed < notes; ++k) {
    playmode::CTimeSlot& row = rows.emplace_back();
    row.fHitTime = kFlightTime + k * kRowStep;
    row.fAppearTime = row.fHitTime - kFlightTime;
    row.fEarlyAppearTime = row.fAppearTime - kRowStep;
    const int inRow = std::min(notes - placed, k % 4 == 0 ? 3 : 2);
    const std::size_t slots[] = {static_cast<std::size_t>(k % 7), static_cast<std::size_t>((k + 3) % 7),
                                 k % 8 == 0 ? kTopSlot : static_cast<std::size_t>((k + 5) % 7)};
    for (int n = 0; n < inRow; ++n) {
      const bool longNote = n == 2 && k % 8 != 0;
      row.fChannelObj[slots[n]].fValue = longNote ? kLongLength : playmode::CChannelObj::kTapObject;
    }
    row.fObjNum = inRow;
    placed += inRow;
  }
  return rows;
}

void BM_NoteBuild(benchmark::State& state) {
  const ScopedWorkingFolder folder;
  setErrorMessageRecorder([](const std::string&) {});
  const int notes = static_cast<int>(state.range(0));
  const playmode::TimeSlotList rows = denseRows(notes);
  playmode::CObjProductor builder;
  for (auto _ : state) {
    if (builder.produce(rows, rows, notes) != 0) {
      state.SkipWithError("building failed");
      break;
    }
    state.PauseTiming();
    builder.destroyObjects();
    restartDebugLog();
    state.ResumeTiming();
  }
  setErrorMessageRecorder({});
  state.SetItemsProcessed(state.iterations() * 2 * notes);
}
BENCHMARK(BM_NoteBuild)->ArgName("notesPerSide")->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
