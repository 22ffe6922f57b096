// The start-up chart scan over a generated library: 2,000 song folders of five charts each (three BMS, two of the
// own format, one played chart per folder with its play-data file) and one 640 x 480 stage picture in the first
// `pictures` folders, the others falling back to the missing default picture. Reports charts per second, the
// memory the registry and its pictures hold after the scan, and the process's peak memory. The same library named
// in Japanese, and folders nested deep, are scanned too.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"
#include "fileManagement/musicalScore/CStageImageStore.h"
#include "fileManagement/musicalScore/PlayDataFile.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "utility/ProgramSettingFile.h"

namespace {

namespace fs = std::filesystem;
using namespace fileManagement::musicalScore;

constexpr int kFolders = 2000;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

void writePicture(const fs::path& path, int tint) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      pixels[static_cast<std::size_t>(y) * kPictureWidth + x] =
          0xFF000000u | (static_cast<std::uint32_t>(x * 255 / kPictureWidth) << 16) |
          (static_cast<std::uint32_t>(y * 255 / kPictureHeight) << 8) | ((tint + (x ^ y)) & 0xFF);
    }
  }
  KitTestWritePng(path.c_str(), kPictureWidth, kPictureHeight, pixels.data(), kPictureWidth);
}

std::string chartBody() {
  std::string body;
  for (int bar = 1; bar < 120; ++bar) {
    char line[64];
    std::snprintf(line, sizeof line, "#%03d11:01000100\n#%03d12:00010001\n", bar, bar);
    body += line;
  }
  return body;
}

struct RemovedAtExit {
  fs::path folder;
  ~RemovedAtExit() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

// The charts of one song folder: three BMS charts named `chartName` and their difficulty, two of the own format named
// `ownChartName` and theirs (OS names).
void writeSong(const fs::path& song, int i, const std::string& body, const std::string& chartName,
               const std::string& ownChartName) {
  fs::create_directories(song);
  for (int d = 1; d <= 3; ++d) {
    std::ofstream(song / (chartName + std::to_string(d) + ".bms"))
        << "#TITLE Song " << i << "\r\n#ARTIST Artist\r\n#BPM 150\r\n#PLAYLEVEL " << d * 3
        << "\r\n#DIFFICULTY " << d << "\r\n#STAGEFILE stage.png\r\n#WAV01 music.ogg\r\n" << body;
  }
  for (const char* difficulty : {"HARD", "LUNATIC"}) {
    std::ofstream(song / (ownChartName + difficulty + ".vks"))
        << "#TITLE Song " << i << "\n#DIFFICULTY " << difficulty
        << "\n#BPM 150\n#LV 12\n#STAGEFILE stage.png\n#BGM music.ogg\n<DATA>\n" << body;
  }
}

// The play data of song `i`'s first chart, written as the game writes it, at its CP932 path.
void writePlayed(int i, const std::string& cp932Path) {
  CPlayDataRecord played;
  played.maxScore = i;
  writePlayData(played, cp932Path, "Song");
}

// The library, made once per process in a temporary folder that becomes the working folder.
const fs::path& library() {
  static const fs::path root = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const fs::path folder = fs::temp_directory_path() / ("vk_chart_scan_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    g_programValues.playDataKey = "4071932658130427";
    const std::string body = chartBody();
    for (int i = 0; i < kFolders; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "data/pack%02d/song%04d", i / 100, i);
      writeSong(folder / name, i, body, "chart", "");
      writePlayed(i, std::string(name).replace(4, 1, "\\").replace(11, 1, "\\") + "\\chart1.dat");
      writePicture(folder / name / "stage.png", i);
    }
    return folder;
  }();
  static const RemovedAtExit removal{root};
  return root;
}

// Hides the pictures of every folder from `pictures` on (renamed), so that those charts use the default one.
void showPictures(int pictures) {
  for (int i = 0; i < kFolders; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "data/pack%02d/song%04d", i / 100, i);
    const fs::path song = library() / name;
    const bool wanted = i < pictures;
    if (wanted && fs::exists(song / "stage.hidden")) fs::rename(song / "stage.hidden", song / "stage.png");
    if (!wanted && fs::exists(song / "stage.png")) fs::rename(song / "stage.png", song / "stage.hidden");
  }
}

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_StartUpScan(benchmark::State& state) {
  library();
  const int pictures = static_cast<int>(state.range(0));
  showPictures(pictures);
  std::size_t charts = 0;
  long heldKilobytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetGraphMode(720, 1280, 32, 60);
    ChangeWindowMode(1);
    DxLib_Init();
    SetDrawMode(kDrawModeBilinear);  // as the game draws
    CStageImageStore::getInstance().forgetAll();
    const long before = residentKilobytes();
    state.ResumeTiming();
    {
      CMusicalScoreFileInfoManager registry;
      CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
      charts = registry.musicalScoreFileInfoList().size();
      state.PauseTiming();
      heldKilobytes = residentKilobytes() - before;
    }
    ShutdownKit();
    state.ResumeTiming();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["charts"] = static_cast<double>(charts);
  state.counters["charts_per_s"] =
      benchmark::Counter(static_cast<double>(charts) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["held_MB"] = static_cast<double>(heldKilobytes) / 1024.0;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_StartUpScan)->Arg(0)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scans the folder `root` once per iteration with a fresh kit and no picture kept from before; the charts registered.
std::size_t timeScans(benchmark::State& state, const std::string& root) {
  std::size_t charts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetGraphMode(720, 1280, 32, 60);
    ChangeWindowMode(1);
    DxLib_Init();
    CStageImageStore::getInstance().forgetAll();
    state.ResumeTiming();
    {
      CMusicalScoreFileInfoManager registry;
      CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, root);
      charts = registry.musicalScoreFileInfoList().size();
      state.PauseTiming();
    }
    ShutdownKit();
    state.ResumeTiming();
  }
  return charts;
}

// The library's shape without pictures under "japanese/data", every folder and chart named in Japanese with U+301C
// WAVE DASH and U+2212 MINUS SIGN, which come back from CP932 as other characters: each name is found through the
// CP932 forms of the names on disk. Made once.
std::string japaneseLibrary() {
  const fs::path data = library() / "japanese" / "data";
  if (fs::exists(data)) return "japanese\\data";
  const std::string pack = "\xE3\x83\x91\xE3\x83\x83\xE3\x82\xAF";    // a pack, in katakana
  const std::string song = "\xE6\x9B\xB2\xE3\x80\x9C";                   // a song, and a wave dash
  const std::string chart = "\xE8\xAD\x9C\xE9\x9D\xA2\xE2\x88\x92";  // a chart, and a minus sign
  const std::string body = chartBody();
  for (int i = 0; i < kFolders; ++i) {
    writeSong(data / (pack + std::to_string(i / 100)) / (song + std::to_string(i)), i, body, chart, chart);
    // The same names in CP932, as the source's literals are compiled.
    writePlayed(i, "japanese\\data\\パック" + std::to_string(i / 100) + "\\曲〜" + std::to_string(i) + "\\譜面−1.dat");
  }
  return "japanese\\data";
}

// The start-up scan of the Japanese library: the same as BM_StartUpScan without pictures, every name found through its
// CP932 form. Reports charts per second.
void BM_JapaneseNamedScan(benchmark::State& state) {
  const std::size_t charts = timeScans(state, japaneseLibrary());
  state.counters["charts"] = static_cast<double>(charts);
  state.counters["charts_per_s"] =
      benchmark::Counter(static_cast<double>(charts) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

BENCHMARK(BM_JapaneseNamedScan)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// `depth` song folders nested in one another under "nested<depth>/data", one chart each whose play data and stage
// picture are missing (both looked up, the picture also through the archive layer's search); made once, dated an
// hour back as a library copied long ago is.
std::string nestedLibrary(int depth) {
  const std::string root = "nested" + std::to_string(depth);
  fs::path folder = library() / root / "data";
  if (fs::exists(folder)) return root + "\\data";
  std::vector<fs::path> folders{folder};
  for (int level = 0; level < depth; ++level) {
    folder /= "n";
    fs::create_directories(folder);
    folders.push_back(folder);
    std::ofstream(folder / "chart.bms") << "#TITLE Nested " << level << "\r\n#PLAYLEVEL 3\r\n#DIFFICULTY 1\r\n"
                                        << "#STAGEFILE stage.png\r\n#WAV01 music.ogg\r\n#00111:01000100\r\n";
  }
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const fs::path& made : folders) fs::last_write_time(made, anHourAgo);
  return root + "\\data";
}

// The walk's cost per folder stays the same at any depth: each path costs a few look-ups from the deepest folder
// resolved before, not a walk from the root. Reports the scan time per folder.
void BM_NestedFolderScan(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const std::size_t charts = timeScans(state, nestedLibrary(depth));
  state.counters["charts"] = static_cast<double>(charts);
  // Folders per microsecond, inverted: microseconds per folder.
  state.counters["us_per_folder"] =
      benchmark::Counter(static_cast<double>(depth) * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_NestedFolderScan)->Arg(375)->Arg(750)->Arg(1500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
