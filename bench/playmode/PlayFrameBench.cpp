// One frame of the play display loop with both sides full of notes, headless at 720 x 1280: the scan of both note
// lists, the positions, the draw commands and their rasterisation on the platform thread (the 60 Hz wait of
// PresentScreen left out). The notes are built from chart rows made here: a row every 50 ms on each side with two
// lane notes and, every other row, a top note, so that about 60 notes per side are in flight at once. Everything
// else a busy moment shows is drawn too: four-digit scores with a pop-up each, full JR gauges, a judgement in every
// place with the whole ring of touch effects, a flash on every wall row and both full-combo bands.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitTestSeams.h"
#include "platform/kit/KitWindow.h"
#include "playmode/CDisplay.h"
#include "playmode/CFullComboDisplay.h"
#include "playmode/CJudgeShow.h"
#include "playmode/CPlayMode.h"
#include "playmode/CReflecEffect.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/converter/CTimeSlot.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "playmode/playData/CJrGauge.h"
#include "playmode/playData/CScoreInfoAdmin.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 240;
constexpr int kRowStep = 50;
constexpr int kFirstHit = 3000;
constexpr int kFlightTime = 1500;

playmode::TimeSlotList denseRows() {
  playmode::TimeSlotList rows(kRows);
  for (int k = 0; k < kRows; ++k) {
    playmode::CTimeSlot& row = rows[static_cast<std::size_t>(k)];
    row.fHitTime = kFirstHit + k * kRowStep;
    row.fAppearTime = row.fHitTime - kFlightTime;
    row.fEarlyAppearTime = row.fAppearTime - kRowStep;
    row.fChannelObj[static_cast<std::size_t>(k % 4)].fValue = playmode::CChannelObj::kTapObject;
    row.fChannelObj[static_cast<std::size_t>(4 + k % 4)].fValue = playmode::CChannelObj::kTapObject;
    row.fObjNum = 2;
    if (k % 2 == 0) {
      row.fChannelObj[playmode::CTimeSlot::kFirstTopSlot + static_cast<std::size_t>(k % 3)].fValue =
          playmode::CChannelObj::kTapObject;
      row.fObjNum = 3;
    }
  }
  return rows;
}

// Every effect showing at once, each in the middle of its life at `now` (kit milliseconds, play time `elapsed`).
void showEveryEffect(int now, int elapsed) {
  playmode::playData::CScoreInfoAdmin& scores = playmode::playData::CScoreInfoAdmin::getInstance();
  for (const int player : {1, 2}) {
    for (int k = 0; k < 123; ++k) {
      scores.addJrBonus(player, now - 300);
    }
    for (int k = 0; k < 200; ++k) {  // full at any gain level
      playmode::playData::CJrGauge::getInstance()[player - 1].addByJudge(0);
    }
    playmode::CFullComboDisplay::getInstance().show(elapsed - 300, player);
  }
  playmode::CJudgeShow& judgements = playmode::CJudgeShow::getInstance();
  const int placeX[] = {200, 359, 520};
  for (int k = 0; k < 50; ++k) {
    const int player = 1 + k % 2;
    judgements.setJudge(placeX[k % 3], player == 1 ? 1050 : 165, k % 4 == 0, k % 3, now - 60 - k, 123, player);
  }
  playmode::CReflecEffect& flashes = playmode::CReflecEffect::getInstance();
  for (int row = 0; row < 9; ++row) {
    for (const int x : {51, 667}) {
      flashes.setEffect(x, 249 + row * 90, elapsed - 60, 1 + row % 2);
    }
  }
}

int activeNotes(const std::vector<playmode::object::CObject*>& notes) {
  int active = 0;
  for (const playmode::object::CObject* note : notes) {
    active += note->isActive() ? 1 : 0;
  }
  return active;
}

void BM_PlayDisplayFrameBothSidesFull(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const fs::path folder = fs::temp_directory_path() / ("play_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  const fs::path shipped = VK_GAME_FOLDER;
  for (const char* assets : {"vostel", "sound", "data"}) {
    fs::create_directory_symlink(shipped / assets, assets);
  }
  SetGraphMode(720, 1280, 32, 60);
  if (DxLib_Init() != 0) {
    state.SkipWithError("no window");
    return;
  }
  SetDrawMode(kDrawModeBilinear);
  fileManagement::musicalScore::CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo();
  playmode::CPlayMode& playMode = playmode::CPlayMode::getInstance();
  playmode::CObjProductor& productor = playmode::CObjProductor::getInstance();
  playmode::CDisplay& display = playmode::CDisplay::getInstance();
  const playmode::TimeSlotList rows = denseRows();
  int notesPerSide = 0;
  for (const playmode::CTimeSlot& row : rows) {
    notesPerSide += row.fObjNum;
  }
  if (playMode.initialize() != 0 || productor.produce(rows, rows, notesPerSide) != 0) {
    state.SkipWithError("play mode could not be set up");
    return;
  }
  display.prepare(0);
  for (const playmode::PlayWorkerSignals& signals :
       {playmode::displaySignals(), playmode::judgeSignals(), playmode::autoPlayerSignals()}) {
    signals.arm();
  }
  const int start = GetNowMilliseconds();
  display.beginPlay(start);
  // Mid-way through the rows: each side has a full screen of notes in flight.
  const int now = display.fPlayStartTime + kFirstHit + kRows * kRowStep / 2;
  display.frame(now);
  showEveryEffect(now, now - display.fPlayStartTime);
  for (auto _ : state) {
    display.frame(now);
    KitTestSync();
  }
  state.counters["notes1P"] = activeNotes(productor.fObjList1P);
  state.counters["notes2P"] = activeNotes(productor.fObjList2P);
  productor.destroyObjects();
  ShutdownKit();
  // The log stays in the removed folder: the singletons log once more at process exit.
  fs::remove_all(folder);
}
BENCHMARK(BM_PlayDisplayFrameBothSidesFull)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
