// Converting a 4,000-note chart of each format, as play mode does before every play: 250 bars of sixteen notes on
// four lanes at a sixteenth-note grid, with a tempo change every 25 bars; and a 4,000-note seven-key chart shaped
// like a real one and a small chart of very fine grids, through the whole conversion of both sides. Reports notes
// per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "fileManagement/musicalScore/CBmsFileInfo.h"
#include "playmode/converter/CBmsConverter.h"
#include "playmode/converter/CMusicalScoreFileConvertManager.h"
#include "playmode/converter/CVksConverter.h"
#include "support/ScopedWorkingFolder.h"

namespace {

constexpr int kBars = 250;
constexpr int kNotes = 4000;
constexpr int kTempoEvery = 25;

// Sixteen units of which every fourth, from `offset` on, holds a note: four notes of a lane per bar.
std::string laneData(int offset) {
  std::string data;
  for (int unit = 0; unit < 16; ++unit) {
    data += unit % 4 == offset ? "01" : "00";
  }
  return data;
}

std::string line(const char* format, int bar, const char* channel, const std::string& data) {
  char head[32];
  std::snprintf(head, sizeof head, format, bar, channel);
  return head + data + "\n";
}

std::string bmsChart() {
  std::string chart = "#BPM 150\n#BPM01 180\n#BPM02 150\n";
  const char* lanes[] = {"11", "13", "15", "19"};
  for (int bar = 0; bar < kBars; ++bar) {
    if (bar % kTempoEvery == 0) {
      chart += line("#%03d%s:", bar, "08", bar / kTempoEvery % 2 == 0 ? "01" : "02");
    }
    for (int lane = 0; lane < 4; ++lane) {
      chart += line("#%03d%s:", bar, lanes[lane], laneData(lane));
    }
  }
  return chart;
}

std::string vksChart() {
  std::string chart = "#SPEED 10\n<DATA>\n#BPM01: 180\n#BPM02: 150\n";
  const char* lanes[] = {"15", "16", "17", "18"};
  for (int bar = 0; bar < kBars; ++bar) {
    if (bar % kTempoEvery == 0) {
      chart += line("#%03d%s: ", bar, "08", bar / kTempoEvery % 2 == 0 ? "01" : "02");
    }
    for (int lane = 0; lane < 4; ++lane) {
      chart += line("#%03d%s: ", bar, lanes[lane], laneData(lane));
    }
  }
  return chart;
}

// One side's pass, as each of the two passes over a BMS part.
void BM_BmsPart4000Notes(benchmark::State& state) {
  const std::string chart = bmsChart();
  for (auto _ : state) {
    std::istringstream input(chart);
    std::int32_t objNum = 0;
    std::int32_t musicStart = -1;
    playmode::CBmsConverter converter(&objNum, &musicStart, 1);
    playmode::TimeSlotList rows;
    if (!converter.convert(input, rows) || objNum != kNotes) {
      state.SkipWithError("conversion failed");
      break;
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_BmsPart4000Notes)->Unit(benchmark::kMillisecond);

// Both sides of an own-format chart in one conversion.
void BM_OwnFormat4000Notes(benchmark::State& state) {
  const std::string chart = vksChart();
  for (auto _ : state) {
    std::istringstream input(chart);
    playmode::CVksConverter converter(playmode::CVksConverter::kDefaultBpm, playmode::CVksConverter::kBase62Digits);
    playmode::TimeSlotList rows1P;
    playmode::TimeSlotList rows2P;
    std::int32_t objNum = 0;
    std::int32_t musicStart = 0;
    if (!converter.convert(input, rows1P, rows2P, objNum, musicStart, true, false) || objNum != kNotes) {
      state.SkipWithError("conversion failed");
      break;
    }
    benchmark::DoNotOptimize(rows1P.data());
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_OwnFormat4000Notes)->Unit(benchmark::kMillisecond);

// Both passes of the conversion entry over a chart of tests/playmode/converter/fixtures (charts without a blue part),
// reading the file from disk as before a play; its log lines go to a temporary working folder.
// Argument 0: fresh row lists every time, as play mode passes them, so the kernel's first touch of the rows' memory
// (1.5 MB for both sides of the mixed-grid chart) is measured with the conversion. Argument 1: the caller keeps two
// lists and empties them before each conversion, so the memory is touched once and the conversion's own work is
// what is measured.
void BM_BmsFixtureBothSides(benchmark::State& state, const char* fixture, std::int32_t notes) {
  namespace musicalScore = fileManagement::musicalScore;
  const ScopedWorkingFolder folder;
  std::filesystem::create_directory("data");
  std::filesystem::copy_file(std::filesystem::path(VK_ROOT_DIR) / "tests/playmode/converter/fixtures" / fixture,
                             std::filesystem::path("data") / fixture);
  const std::string path = std::string("data\\") + fixture;
  const std::unique_ptr<musicalScore::CBmsFileInfo> info = musicalScore::CBmsFileInfo::create(
      0, 0, false, musicalScore::ChartHeaderFields{},
      musicalScore::ChartLocation{"data", path, path.substr(0, path.rfind('.'))}, "data\\",
      musicalScore::CPlayDataRecord{});
  const bool keepLists = state.range(0) == 1;
  playmode::TimeSlotList keptRows1P;
  playmode::TimeSlotList keptRows2P;
  for (auto _ : state) {
    playmode::TimeSlotList freshRows1P;
    playmode::TimeSlotList freshRows2P;
    playmode::TimeSlotList& rows1P = keepLists ? keptRows1P : freshRows1P;
    playmode::TimeSlotList& rows2P = keepLists ? keptRows2P : freshRows2P;
    rows1P.clear();
    rows2P.clear();
    std::int32_t objNum = 0;
    std::int32_t musicStart = 0;
    if (!playmode::CMusicalScoreFileConvertManager::convertBms(*info, rows1P, rows2P, objNum, musicStart) ||
        objNum != notes) {
      state.SkipWithError("conversion failed");
      break;
    }
    benchmark::DoNotOptimize(rows2P.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * notes);
}
// A 4,000-note seven-key chart shaped like a real one: definitions, background channels, 16th, 24th and 32nd grids.
BENCHMARK_CAPTURE(BM_BmsFixtureBothSides, mixed_grid_4000, "mixed-grid-4000.bme", kNotes)
    ->ArgName("keptLists")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
// 7.7 KB: 22 bars of grids up to 131,040 positions holding a few notes each, two bars past the grid cap.
BENCHMARK_CAPTURE(BM_BmsFixtureBothSides, fine_grid, "fine-grid.bms", 211)
    ->ArgName("keptLists")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
