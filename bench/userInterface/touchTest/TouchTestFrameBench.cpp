// One frame of the touch test screen with 10 contacts on the panel, headless at 720 x 1280: the batch of 10 moves
// the panel sends every frame, the 70 text lines (their rendered strings cached by the kit, since the contacts hold
// still), the per-frame log line, and the rasterisation on the platform thread. The 60 Hz wait of PresentScreen is
// left out: the kit's clock is virtual and moves on by itself.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "userInterface/touchTest/CTouchTest.h"
#include "utility/DebugLog.h"

namespace {

void BM_TouchTestFrameTenContacts(benchmark::State& state) {
  namespace fs = std::filesystem;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const fs::path folder = fs::temp_directory_path() / ("touch_test_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  SetGraphMode(720, 1280, 32, 60);
  if (DxLib_Init() != 0) {
    state.SkipWithError("no window");
    return;
  }
  KitTestUseVirtualClock(true);
  KitTestSetClockAutoAdvance(true);
  KitTestSetTouchDevice(true);
  {
    userInterface::touchTest::CTouchTest screen;
    std::array<TouchRecord, 10> contacts;
    for (int i = 0; i < 10; ++i) {
      const int x = 40 + 64 * i;
      const int y = 300 + 50 * i;
      contacts[static_cast<std::size_t>(i)] = {true, x, y, TouchRecord::kDown, 0, x, y};
    }
    screen.onTouch(contacts.data(), 10);
    for (TouchRecord& contact : contacts) contact.state = TouchRecord::kMove;
    for (auto _ : state) {
      screen.onTouch(contacts.data(), 10);
      screen.frame();
      KitTestSync();
    }
  }
  ShutdownKit();
  restartDebugLog();
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(folder);
}
BENCHMARK(BM_TouchTestFrameTenContacts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
