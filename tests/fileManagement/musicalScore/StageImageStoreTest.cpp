#include "fileManagement/musicalScore/CStageImageStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChartFolderFixture.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitTestSeams.h"
#include "platform/kit/KitWindow.h"
#include "support/ImageFixtures.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"

namespace fileManagement::musicalScore {
namespace {

namespace fs = std::filesystem;
namespace fixtures = image_fixtures;

// Peak resident memory of this process since the last reset, in kilobytes.
long peakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

using StageImageStoreTest = ChartFolderFixture;

TEST_F(StageImageStoreTest, ImageBombsInAChartFolderAreRefusedOrKeptSmallWithinBoundedMemory) {
  // A BMP header of a few hundred bytes claiming 30000 x 30000 under a PNG name, and four 8192 x 8192 PNGs that
  // would take 256 MB each decoded whole.
  add("vostel/defaultMusicImg.png", fixtures::plainPng(40, 30, 0xFF000000u));
  add("data/bomb/claim.png", fixtures::bmpClaiming(30000, 30000, 1080));
  const std::string large = fixtures::plainPng(8192, 8192, 0xFF336699u);
  const char* difficulties[] = {"1", "2", "3", "4", "5"};
  for (int i = 0; i < 5; ++i) {
    const std::string picture = i == 0 ? "claim.png" : "large" + std::to_string(i) + ".png";
    if (i > 0) add("data/bomb/" + picture, large);
    add("data/bomb/" + std::to_string(i) + ".bms",
        std::string("#DIFFICULTY ") + difficulties[i] + "\n#STAGEFILE " + picture + "\n");
  }
  resetPeakResident();
  const long before = peakResidentKilobytes();
  CMusicalScoreFileInfoManager registry;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
  const long grown = peakResidentKilobytes() - before;

  const auto& records = registry.musicalScoreFileInfoList();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_NE(g_defaultMusicImageHandle, -1);
  EXPECT_EQ(records[0]->fImageHandle, g_defaultMusicImageHandle) << "the chart shows without its picture";
  for (int id = 1; id < 5; ++id) {
    EXPECT_EQ(sizeOf(records[id]->fImageHandle), (std::pair<int, int>{235, 235}));
    EXPECT_EQ(KitTestReadPixel(records[id]->fImageHandle, 117, 117), 0xFF336699u);
  }
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("stage picture too large, the chart shows without it: data\\bomb\\claim.png\n"),
            std::string::npos)
      << log;
  // Decoded whole, the four pictures would pass a gigabyte; row by row each takes a few rows.
  EXPECT_LT(grown, 96 * 1024) << "peak grew by " << grown << " KB";
}

TEST_F(StageImageStoreTest, ManyPicturesShareTheBudgetEvenlyAndLookAsTheirSourcesResized) {
  // 40 pictures of 100 x 80 would take 1.25 MB at their own size; the budget holds 1 MB.
  constexpr std::size_t kBudget = 1 << 20;
  constexpr int kPictures = 40;
  std::vector<std::string> paths;
  std::vector<int> handles(kPictures + 2, -1);
  for (int i = 0; i < kPictures; ++i) {
    const fs::path file = "data/p" + std::to_string(i) + "/stage.png";
    add(file, fixtures::png(100, 80, [i](int x, int y) { return fixtures::smoothPixel(x + i, y, 100 + i, 80); }));
    paths.push_back("data\\p" + std::to_string(i) + "\\stage.png");
  }
  {
    CStageImageStore store(kBudget);
    for (int i = 0; i < kPictures; ++i) store.requestImage(paths[i], &handles[i]);
    store.requestImage(paths[3], &handles[kPictures]);  // asked for twice: one picture, one share
    store.requestImage("data\\p0\\missing.png", &handles[kPictures + 1]);
    store.finishLoading();
    EXPECT_LE(store.heldBytes(), kBudget);
    EXPECT_GE(store.heldBytes(), kBudget * 3 / 4) << "the share of a missing picture goes to the others";
  }
  EXPECT_EQ(handles[kPictures], handles[3]);
  const std::pair<int, int> share = sizeOf(handles[0]);
  EXPECT_LT(share.first, 100);
  EXPECT_NEAR(static_cast<double>(share.first) / share.second, 100.0 / 80.0, 0.05);
  for (int i = 0; i < kPictures; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(sizeOf(handles[i]), share);
    // Decoded straight to the share, or decoded larger first and shrunk later: as the source resized.
    const int direct = LoadImageFile(("data/p" + std::to_string(i) + "/stage.png").c_str());
    const int resized = MakeResizedImage(direct, share.first, share.second);
    int largest = 0;
    for (int y = 0; y < share.second; y += 3) {
      for (int x = 0; x < share.first; x += 3) {
        const std::uint32_t a = KitTestReadPixel(handles[i], x, y);
        const std::uint32_t b = KitTestReadPixel(resized, x, y);
        for (int shift = 0; shift < 32; shift += 8) {
          largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        }
      }
    }
    EXPECT_LE(largest, 3);
  }
}

TEST_F(StageImageStoreTest, APictureLooksAsWhenItWasDecodedWholeAndStretched) {
  // The earlier way: the whole picture decoded, then drawn stretched (bilinear) into a copy of the kept size.
  add("data/s/stage.png", fixtures::png(640, 480, [](int x, int y) { return fixtures::smoothPixel(x, y, 640, 480); }));
  add("data/s/stage.jpg",
      fixtures::jpeg(640, 480, [](int x, int y) { return fixtures::smoothPixel(x, y, 640, 480); }));
  for (const char* name : {"stage.png", "stage.jpg"}) {
    SCOPED_TRACE(name);
    std::int32_t handle = -1;
    CStageImageStore store(CStageImageStore::kHeldBudgetBytes);
    store.requestImage(std::string("data\\s\\") + name, &handle);
    store.finishLoading();
    ASSERT_EQ(sizeOf(handle), (std::pair<int, int>{235, 235}));

    const int whole = LoadImageFile((std::string("data/s/") + name).c_str());
    SetImageCreateOptionA(1);
    SetImageCreateOptionB(1);
    const int stretched = MakeRenderTargetImage(235, 235, 0);
    SetImageCreateOptionA(0);
    SetImageCreateOptionB(0);
    SetDrawScreen(stretched);
    DrawImageStretched(0, 0, 235, 235, whole, 1);
    SetDrawScreen(kBackScreen);
    long total = 0;
    int largest = 0;
    int samples = 0;
    for (int y = 0; y < 235; y += 2) {
      for (int x = 0; x < 235; x += 2) {
        const std::uint32_t a = KitTestReadPixel(handle, x, y);
        const std::uint32_t b = KitTestReadPixel(stretched, x, y);
        for (int shift = 0; shift < 32; shift += 8) {
          const int difference = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
          total += difference;
          largest = std::max(largest, difference);
          ++samples;
        }
      }
    }
    EXPECT_LE(largest, 4);
    EXPECT_LT(static_cast<double>(total) / samples, 0.5);
  }
}

}  // namespace
}  // namespace fileManagement::musicalScore
