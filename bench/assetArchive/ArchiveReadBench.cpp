// Reading every file of an asset tree through the archive file layer: packed in an archive (stored and
// compressed files mixed) against the same files loose on disk, and against the plain file functions alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assetArchive/ArchiveFileLayer.h"
#include "assetArchive/KitPlainArchiveFile.h"
#include "platform/kit/KitFile.h"
#include "tools/archivePacker/ArchivePacker.h"
#include "tools/archivePacker/ArchivePackerFolder.h"

namespace {

// Each benchmark iteration opens every one of these files once, and the items counter reports this
// count per iteration.
constexpr int kFileCount = 300;

// A tree of kFileCount files from 100 bytes to 256 KiB in nested folders, half of them compressible text.
class BenchTree {
 public:
  // The process id in the folder name keeps two benchmark processes from writing into the same
  // tree.
  BenchTree() : root_(std::filesystem::temp_directory_path() / ("vk_archive_bench_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(root_ / "loose");
    // The fixed seed gives the same sizes and the same contents on every run, so results stay
    // comparable.
    std::mt19937 random(3);
    // Sizes are drawn evenly in log space, so small and large files are equally common per factor
    // of size. The midpoint, for example, gives about sqrt(100 × 262144) = 5120 bytes.
    std::uniform_real_distribution<double> logSize(std::log(100.0), std::log(256.0 * 1024));
    for (int i = 0; i < kFileCount; ++i) {
      // i % 7 and i % 3 spread the files over nested folders; for example, i = 10 gives
      // dir3/sub1/file10.png.
      const std::string relative = "dir" + std::to_string(i % 7) + "/sub" + std::to_string(i % 3) + "/file" +
                                   std::to_string(i) + (i % 2 == 0 ? ".png" : ".txt");
      std::string data(static_cast<std::size_t>(std::exp(logSize(random))), '\0');
      for (std::size_t k = 0; k < data.size(); ++k) {
        // Even files get random bytes, which barely compress; odd files get a repeating letter
        // pattern, which does.
        data[k] = i % 2 == 0 ? static_cast<char>(random()) : static_cast<char>('a' + (k * 7 + k / 13) % 26);
      }
      totalBytes_ += data.size();
      std::filesystem::create_directories((root_ / "loose" / relative).parent_path());
      std::ofstream(root_ / "loose" / relative, std::ios::binary) << data;
      paths_.push_back(relative);
    }
    // The same string, "abcde", is what readThroughLayer gives the layer as its archive key
    // string.
    ArchivePacker packer({6, "abcde", false, 932});
    addFolderTree(packer, root_ / "loose", ArchiveCompression::CompressIfSmaller);
    // The archive sits beside the "loose" folder, with the extension that readThroughLayer
    // registers, so its paths under "packed/" name this archive.
    std::ofstream(root_ / "packed.atx", std::ios::binary) << packer.pack();
    // The working folder must be set before any benchmark opens files, because readTree's paths
    // are relative.
    std::filesystem::current_path(root_);
  }
  // The error_code overload keeps a failed removal from throwing during destruction at process
  // exit.
  ~BenchTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::vector<std::string>& paths() const { return paths_; }
  std::size_t totalBytes() const { return totalBytes_; }

 private:
  std::filesystem::path root_;
  std::vector<std::string> paths_;
  std::size_t totalBytes_ = 0;
};

// Built on the first call, once per process, and destroyed at exit. Each benchmark calls tree()
// before its setup, so the files and the working folder exist first.
BenchTree& tree() {
  static BenchTree instance;
  return instance;
}

template <typename Open, typename Read, typename Close>
void readTree(benchmark::State& state, const std::string& folder, Open open, Read read, Close close) {
  // A read shorter than the buffer ends a file. A 100-byte file takes one read; a 262,144-byte
  // file takes four full reads and a fifth that returns 0.
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    for (const std::string& path : tree().paths()) {
      const KitFileHandle h = open((folder + "/" + path).c_str());
      if (h == 0) state.SkipWithError("open failed");
      while (read(buffer.data(), buffer.size(), h) == buffer.size()) {
      }
      close(h);
    }
  }
  // Bytes are counted from the generated sizes, so the throughput figures of all three benchmarks
  // use the same total.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tree().totalBytes()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tree().paths().size()));
}

void readThroughLayer(benchmark::State& state, const std::string& folder) {
  tree();
  // A fresh layer for each run, opening archive files through KitPlainArchiveFile::open.
  ArchiveFileLayer layer(&KitPlainArchiveFile::open);
  layer.setArchiveExtension("atx");
  layer.setArchiveKeyString("abcde");
  readTree(
      state, folder, [&](const char* p) { return layer.archiveStreamOpen(p, 0, 0, 0); },
      [&](char* b, std::size_t n, KitFileHandle h) { return layer.archiveStreamRead(b, 1, n, h); },
      [&](KitFileHandle h) { layer.archiveStreamClose(h); });
}

void BM_ReadPackedTreeThroughLayer(benchmark::State& state) { readThroughLayer(state, "packed"); }
// The same layer on the loose copy, which shows the layer's cost without the archive.
void BM_ReadLooseTreeThroughLayer(benchmark::State& state) { readThroughLayer(state, "loose"); }

// The baseline: the plain kit file functions, with no archive layer.
void BM_ReadLooseTreePlain(benchmark::State& state) {
  tree();
  readTree(
      state, "loose", [](const char* p) { return KitPlainFileOpen(p, 0, 1, 0); },
      [](char* b, std::size_t n, KitFileHandle h) { return KitPlainFileRead(b, 1, n, h); },
      [](KitFileHandle h) { KitPlainFileClose(h); });
}

BENCHMARK(BM_ReadPackedTreeThroughLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLooseTreeThroughLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLooseTreePlain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
