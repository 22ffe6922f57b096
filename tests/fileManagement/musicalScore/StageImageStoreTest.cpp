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
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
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
  // A BMP header of a few hundred bytes claiming 30000 x 30000 under a PNG name and a PNG of 8192 x 8192 (within
  // what the kit decodes, but decoding it costs what it declares): refused by their headers. A picture of the
  // largest size a chart may name, 4096 x 4096 (64 MB decoded whole), is kept at the drawn size.
  add("vostel/defaultMusicImg.png", fixtures::plainPng(40, 30, 0xFF000000u));
  add("data/bomb/claim.png", fixtures::bmpClaiming(30000, 30000, 1080));
  add("data/bomb/huge.png", fixtures::plainPng(8192, 8192, 0xFF336699u));
  add("data/bomb/largest.png", fixtures::plainPng(4096, 4096, 0xFF336699u));
  const char* pictures[] = {"claim.png", "huge.png", "largest.png", "largest.png", "largest.png"};
  for (int i = 0; i < 5; ++i) {
    add("data/bomb/" + std::to_string(i) + ".bms",
        "#DIFFICULTY " + std::to_string(i + 1) + "\n#STAGEFILE " + pictures[i] + "\n");
  }
  resetPeakResident();
  const long before = peakResidentKilobytes();
  CMusicalScoreFileInfoManager registry;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
  const long grown = peakResidentKilobytes() - before;

  const auto& records = registry.musicalScoreFileInfoList();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_NE(g_defaultMusicImageHandle, -1);
  for (int id = 0; id < 2; ++id) {
    EXPECT_EQ(records[id]->fImageHandle, g_defaultMusicImageHandle) << pictures[id] << " is shown";
  }
  for (int id = 2; id < 5; ++id) {
    EXPECT_EQ(sizeOf(records[id]->fImageHandle), (std::pair<int, int>{235, 235}));
    EXPECT_EQ(KitTestReadPixel(records[id]->fImageHandle, 117, 117), 0xFF336699u);
  }
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  for (const char* refused : {"claim.png", "huge.png"}) {
    EXPECT_NE(log.find(std::string("stage picture too large, the chart shows without it: data\\bomb\\") + refused +
                       "\n"),
              std::string::npos)
        << log;
  }
  // Decoded whole, the pictures would pass 300 MB; row by row each takes a few rows.
  EXPECT_LT(grown, 96 * 1024) << "peak grew by " << grown << " KB";
}

// A picture larger than a chart may name is refused by its header: only its first bytes are read, so one in an
// archive is not decoded whole first (the archive decodes as far as it is read).
TEST_F(StageImageStoreTest, APictureTooLargeIsRefusedFromItsHeaderAlone) {
  add("vostel/defaultMusicImg.png", fixtures::plainPng(40, 30, 0xFF000000u));
  // An IHDR with nothing after it: refused as too large by the size alone, unreadable once within the size.
  const std::string header = fixtures::plainPng(1, 1, 0xFF000000u).substr(0, 33);
  const struct {
    int width, height;
    const char* logged;
  } cases[] = {
      {4097, 4096, "stage picture too large, the chart shows without it: "},
      {16384, 1025, "stage picture too large, the chart shows without it: "},
      {4096, 4096, "cannot read img file = "},
      {16384, 1, "cannot read img file = "},
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
    SCOPED_TRACE(name);
    std::string claiming = header;
    for (int i = 0; i < 4; ++i) {
      claiming[16 + i] = static_cast<char>(static_cast<std::uint32_t>(c.width) >> (24 - 8 * i));
      claiming[20 + i] = static_cast<char>(static_cast<std::uint32_t>(c.height) >> (24 - 8 * i));
    }
    add("data/c/" + name, claiming);
    std::int32_t handle = -1;
    CStageImageStore store(CStageImageStore::kHeldBudgetBytes);
    store.requestImage("data\\c\\" + name, &handle);
    store.finishLoading();
    EXPECT_EQ(handle, g_defaultMusicImageHandle);
    const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
    EXPECT_NE(log.find(c.logged + std::string("data\\c\\") + name), std::string::npos) << log;
  }
}

// Once the window is closed, pictures not yet decoded are left alone (the game is ending): nothing is read or logged.
TEST_F(StageImageStoreTest, PicturesAskedForAfterTheWindowClosedAreNotDecoded) {
  add("vostel/defaultMusicImg.png", fixtures::plainPng(40, 30, 0xFF000000u));
  add("data/c/claim.png", fixtures::bmpClaiming(30000, 30000, 1080));
  KitTestCloseWindow();
  std::int32_t handle = -1;
  {
    CStageImageStore store(CStageImageStore::kHeldBudgetBytes);
    store.requestImage("data\\c\\claim.png", &handle);
    store.requestImage("data\\c\\missing.png", &handle);
    store.finishLoading();
  }
  KitTestReopenWindow();
  EXPECT_EQ(handle, g_defaultMusicImageHandle);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(log.find("claim.png"), std::string::npos) << log;
  EXPECT_EQ(log.find("missing.png"), std::string::npos) << log;
}

// The scan stops at a closed window: no further folder is walked, the log says why.
TEST_F(StageImageStoreTest, AClosedWindowStopsTheScan) {
  add("data/a/a.bms", "#TITLE A\n#STAGEFILE stage.png\n");
  add("data/b/b.bms", "#TITLE B\n");
  KitTestCloseWindow();
  CMusicalScoreFileInfoManager registry;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
  KitTestReopenWindow();
  EXPECT_TRUE(registry.musicalScoreFileInfoList().empty());
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("ScoreInfoCreator: the window was closed, the scan stopped.\n"), std::string::npos) << log;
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
