// The judge's two hot paths. One judgement pass: a batch of 10 touch-downs against 200 active notes of one side, each
// down hitting the nearest of the notes in its box. Touch latency: a finger event put into SDL's queue, read by the
// platform thread, made into a batch, handed to the main thread (woken in its wait, as in a play) and through the
// touch reader to CJudge::judgeTouch; timed to the start of the pass (p50, p99, worst) and to its return (p50); real
// threads and clock. Headless by default; with SDL_VIDEODRIVER=x11 and a DISPLAY (bench/playmode/judge/
// latency_rounds.py starts a private X server) the platform thread waits for events as in the game's window.
// Run it from a scratch folder: the touch reader's consumers are built before main and log into the working folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CTouchStatus.h"
#include "TouchRecord.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/SharedPlayState.h"
#include "playmode/judge/CJudge.h"
#include "playmode/object/CNormalNotLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "utility/ScaledDrawing.h"

namespace {

namespace fs = std::filesystem;

using playmode::object::CObject;
using playmode::object::CObjInfo;

constexpr int kNotes = 200;
constexpr int kContacts = 10;
constexpr int kLatencySamples = 1000;
constexpr int kPlayTime = 10000;

// Runs the benchmark in a temporary working folder (the judge and the kit write their logs beside themselves).
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const char* name)
      : fPath(fs::temp_directory_path() / (std::string(name) + std::to_string(getpid()))) {
    fs::create_directories(fPath);
    fs::current_path(fPath);
  }
  ~TemporaryFolder() {
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(fPath);
  }

 private:
  fs::path fPath;
};

void startPlayClock(int player1Notes) {
  playmode::g_sharedPlayState.fPlayStartTime = GetNowMilliseconds() - kPlayTime;
  playmode::g_sharedPlayState.fActiveRange1P.first = 0;
  playmode::g_sharedPlayState.fActiveRange1P.last = player1Notes - 1;
}

// Player 1's notes on a grid of 20 columns 33 apart and 10 rows 60 apart: about 20 notes in the box of each touch.
CObjInfo gridInfo(int k, CObject* previous) {
  CObjInfo info;
  info.index = k;
  info.prevIndexObj = previous;
  info.player = 1;
  info.targetPos = {30 + 33 * (k % 20), 640 + 60 * (k / 20)};
  info.createPos = {info.targetPos.x, 274};
  info.createTime = kPlayTime - 1000;
  info.targetTime = kPlayTime;
  info.concNum = 1;
  info.ReflectionNum = 0;
  info.ReflectionMaxNum = 0;
  info.objStartDirection = 0;
  return info;
}

void arm(CObject& note, const CObjInfo& info) {
  note.setVar(info);
  note.startMove(info.createTime, false, playmode::object::UNSET_VALUE, playmode::object::UNSET_VALUE);
  note.fNowPos.store(info.targetPos);
}

void BM_JudgeBatchOf10DownsAgainst200ActiveNotes(benchmark::State& state) {
  TemporaryFolder folder("judge_bench_");
  playmode::CObjProductor& productor = playmode::CObjProductor::getInstance();
  std::vector<CObjInfo> infos;
  for (int k = 0; k < kNotes; ++k) {
    infos.push_back(gridInfo(k, productor.fObjList1P.empty() ? nullptr : productor.fObjList1P.back()));
    productor.fObjList1P.push_back(new playmode::object::CNormalNotLongObject(nullptr, true, 0));
    arm(*productor.fObjList1P.back(), infos.back());
  }
  playmode::judge::CJudge& judge = playmode::judge::CJudge::getInstance();
  judge.initialize();
  judge.reset();
  startPlayClock(kNotes);
  // Ten downs spread over the grid.
  std::vector<int> hit;
  std::vector<TouchRecord> batch;
  for (int c = 0; c < kContacts; ++c) {
    hit.push_back(c * 19 + 7);
    const auto at = infos[static_cast<std::size_t>(hit.back())].targetPos;
    batch.push_back({true, at.x, at.y, TouchRecord::kDown, GetNowMilliseconds(), at.x, at.y});
  }
  int judged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    playmode::playData::CScoreInfoAdmin::getInstance().reset(kNotes);
    for (const int k : hit) arm(*productor.fObjList1P[static_cast<std::size_t>(k)], infos[static_cast<std::size_t>(k)]);
    state.ResumeTiming();
    judge.judgeTouch(batch.data(), kContacts, false);
    state.PauseTiming();
    judged = playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(1)->getCombo();
    state.ResumeTiming();
  }
  state.counters["judgedPerPass"] = judged;
  productor.destroyObjects();
  playmode::g_sharedPlayState.fPlayStartTime = playmode::kUnsetPlayTime;
}
BENCHMARK(BM_JudgeBatchOf10DownsAgainst200ActiveNotes)->Unit(benchmark::kMicrosecond);

// The judge as the touch reader reaches it, noting when each pass started and returned.
class TimedJudge : public playmode::judge::CJudge {
 public:
  void judgeTouch(TouchRecord* records, int count, bool fromTouchScreen) override {
    fEnteredAt = GetNowMicroseconds();
    CJudge::judgeTouch(records, count, fromTouchScreen);
    fReturnedAt = GetNowMicroseconds();
    ++fPasses;
  }
  std::atomic<long long> fEnteredAt{0};
  std::atomic<long long> fReturnedAt{0};
  std::atomic<int> fPasses{0};
};

double percentile(const std::vector<double>& sorted, double fraction) {
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

// Waits (other thread) until the judge has returned from one more pass than `passes`; false after a second.
bool awaitPass(const TimedJudge& judge, int passes) {
  for (int waited = 0; judge.fPasses.load() <= passes; ++waited) {
    if (waited > 1000000) return false;
    std::this_thread::yield();
  }
  return true;
}

void BM_FingerEventToJudgeTouchReturned(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  TemporaryFolder folder("judge_latency_bench_");
  SetGraphMode(kLogicalWidth, kLogicalHeight, 32, 60);
  if (DxLib_Init() != 0) {
    state.SkipWithError("no window");
    return;
  }
  g_windowWidth = kLogicalWidth;
  g_windowHeight = kLogicalHeight;
  KitTestSetTouchDevice(true);
  if (CTouchStatus::getInstance().initialize() != CTouchStatus::kReady) {
    state.SkipWithError("no touch reader");
    return;
  }
  static TimedJudge judge;
  judge.initialize();
  judge.reset();
  g_touchJudge = &judge;
  playmode::g_judgeFinished = false;
  startPlayClock(0);

  std::vector<double> latencies;
  std::vector<double> returned;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::thread fingers([&] {
      for (int i = 0; i < kLatencySamples; ++i) {
        // Spread the events over a few milliseconds, so none falls at a fixed phase of any periodic work.
        std::this_thread::sleep_for(std::chrono::microseconds(300 + (i * 373) % 2700));
        const int passes = judge.fPasses.load();
        const long long pushedAt = GetNowMicroseconds();
        KitTestPushFingerEvent(i, KitTestTouchKind::Down, 0.5, 0.75);
        if (!awaitPass(judge, passes)) break;
        latencies.push_back(static_cast<double>(judge.fEnteredAt.load() - pushedAt));
        returned.push_back(static_cast<double>(judge.fReturnedAt.load() - pushedAt));
        KitTestPushFingerEvent(i, KitTestTouchKind::Up, 0.5, 0.75);
        if (!awaitPass(judge, passes + 1)) break;
      }
      done = true;
    });
    // The main thread as in a play: waits in 6 ms steps, woken by every touch batch.
    while (!done.load()) WaitMilliseconds(6);
    fingers.join();
  }
  g_touchJudge = &playmode::judge::CJudge::getInstance();
  playmode::g_judgeFinished = true;
  playmode::g_sharedPlayState.fPlayStartTime = playmode::kUnsetPlayTime;
  ShutdownKit();
  if (latencies.size() != static_cast<std::size_t>(kLatencySamples)) {
    state.SkipWithError("a finger event never reached the judge");
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  std::sort(returned.begin(), returned.end());
  state.counters["samples"] = static_cast<double>(latencies.size());
  state.counters["p50_us"] = percentile(latencies, 0.50);
  state.counters["p99_us"] = percentile(latencies, 0.99);
  state.counters["worst_us"] = latencies.back();
  state.counters["returned_p50_us"] = percentile(returned, 0.50);
}
BENCHMARK(BM_FingerEventToJudgeTouchReturned)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
