// The chart list with 10,000 charts registered (2,000 song folders of five charts, every other one played), headless
// at 720 x 1280: one whole frame scrolled to the middle of the list (background, panel, the cells in view, edge
// strips and buttons, rasterised on the platform thread; the 60 Hz wait of PresentScreen left out), beside the same
// frame of a list of 30 charts; building the entries (every title and artist measured, once); each sort.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "fileManagement/musicalScore/CStageImageStore.h"
#include "fileManagement/musicalScore/CVksFileInfo.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "selectMusic/CMusicScoreInfoDisplay.h"
#include "selectMusic/CMusicScoreInfoObjManager.h"
#include "userInterface/CDrawMark.h"
#include "utility/button/CButtonManager.h"

namespace {

namespace fs = std::filesystem;
using namespace fileManagement::musicalScore;
using musicSelect::CMusicScoreInfoDisplay;
using musicSelect::CMusicScoreInfoObjManager;

constexpr int kFolders = 2000;  // of five charts: 10,000 charts
constexpr int kChartsPerFolder = 5;

// The kit and the asset pack, opened once per process in a temporary working folder.
struct KitSession {
  KitSession() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    folder = fs::temp_directory_path() / ("chart_list_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    fs::create_directory_symlink(fs::path(VK_GAME_FOLDER) / "vostel", "vostel");
    SetGraphMode(720, 1280, 32, 60);
    ready = DxLib_Init() == 0 && userInterface::CDrawMark::initialize();
    if (ready) SetDrawMode(kDrawModeBilinear);
  }
  ~KitSession() {
    ShutdownKit();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  fs::path folder;
  bool ready = false;
};

// A registry of `folders` song folders of five charts, every other chart played, with the list over it.
struct ChartList {
  explicit ChartList(int folders) {
    for (int f = 0; f < folders; ++f) {
      registry.addMusicFolderGroup(std::make_unique<CMusicFolderGroup>(f));
      const std::string directory = "data\\pack" + std::to_string(f / 100) + "\\曲" + std::to_string(f);
      for (int d = 0; d < kChartsPerFolder; ++d) {
        ChartHeaderFields header;
        header.title = "夜明けのリレー " + std::to_string(f) + " (" + std::to_string(d) + ")";
        header.artist = "Artist " + std::to_string(f % 37);
        header.objCreator = "creator";
        header.bpm = "150";
        header.stageFile = "stage.png";  // missing: the shared default picture
        header.playLevel = 1 + (f * 7 + d) % 11;
        header.difficulty = d;
        CPlayDataRecord playData;
        if ((f + d) % 2 == 0) playData = {800000 + f, (f + d) % 5, 120, 3, 700 + f % 300, 1, 1, 1, 1, 1};
        const auto id = static_cast<std::int32_t>(registry.musicalScoreFileInfoList().size());
        registry.addMusicalScoreFileInfo(CVksFileInfo::create(
            f, id, false, header, {directory, directory + "\\c.vks", directory + "\\c"}, playData));
      }
    }
    CStageImageStore::getInstance().finishLoading();
    ready = display.initialize() == 0;
  }

  bool ready = false;
  CMusicalScoreFileInfoManager registry;
  CMusicScoreInfoObjManager manager{registry};
  utility::button::CButtonManager buttons;
  CMusicScoreInfoDisplay display{manager, buttons};
};

// The list of that many folders, built on first use; null after marking the benchmark skipped.
ChartList* listOf(int folders, benchmark::State& state) {
  static KitSession session;
  static std::map<int, std::unique_ptr<ChartList>> lists;
  if (session.ready) {
    std::unique_ptr<ChartList>& list = lists[folders];
    if (!list) list = std::make_unique<ChartList>(folders);
    if (list->ready) return list.get();
  }
  state.SkipWithError("the kit or the list could not be set up");
  return nullptr;
}

// Drags the list to the middle, one grid-wide gesture at a time, and taps a cell there.
void scrollToTheMiddle(CMusicScoreInfoDisplay& display) {
  while (display.calcScrollPos(GetNowMilliseconds()) > display.getMinScrollPos() / 2) {
    display.notifyTouchStart(690, 700);
    display.notifyTouchMove(30, 700);
    display.notifyTouchEnd();
  }
  display.notifyDecide(360, 720);
}

void BM_ChartListFrame(benchmark::State& state) {
  ChartList* ready = listOf(static_cast<int>(state.range(0)), state);
  if (ready == nullptr) return;
  ChartList& b = *ready;
  scrollToTheMiddle(b.display);
  int now = GetNowMilliseconds();
  b.display.drawFrame(now);  // texts rendered once into the kit's cache
  KitTestSync();
  for (auto _ : state) {
    b.display.drawFrame(now += 16);
    KitTestSync();
  }
  state.counters["charts"] = static_cast<double>(b.manager.dispObjList.size());
  state.counters["scroll"] = b.display.calcScrollPos(now);
}
BENCHMARK(BM_ChartListFrame)->Arg(6)->Arg(kFolders)->ArgName("folders")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildEntriesOf10000Charts(benchmark::State& state) {
  ChartList* ready = listOf(kFolders, state);
  if (ready == nullptr) return;
  ChartList& b = *ready;
  CMusicScoreInfoObjManager manager(b.registry);
  for (auto _ : state) benchmark::DoNotOptimize(manager.createObjList());
  state.counters["entries"] = static_cast<double>(manager.fMusicScoreObjList.size());
}
BENCHMARK(BM_BuildEntriesOf10000Charts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortOf10000Charts(benchmark::State& state) {
  ChartList* ready = listOf(kFolders, state);
  if (ready == nullptr) return;
  ChartList& b = *ready;
  static const char* const kOrders[] = {"folder", "level ascending", "level descending", "title ascending",
                                        "title descending"};
  const auto mode = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) b.display.setSortMode(mode);
  state.SetLabel(kOrders[mode]);
}
BENCHMARK(BM_SortOf10000Charts)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
