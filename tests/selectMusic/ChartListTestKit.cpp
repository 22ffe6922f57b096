/*
 * Provides the chart-list tests with a shared setup. A gtest global environment prepares one
 * session for the whole program: a temporary working folder with a copy of the asset pack, a
 * headless kit on the virtual clock, and the marks' images. Tear-down undoes this in reverse
 * order. ChartLibrary fills a fresh registry with folder groups and then chart records, in table
 * order, and finishes image loading. The small helpers turn a display list into ids, read the
 * debug log and move the clock.
 */
#include "ChartListTestKit.h"

#include <algorithm>
#include <filesystem>

#include "fileManagement/musicalScore/CStageImageStore.h"
#include "fileManagement/musicalScore/CVksFileInfo.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/LogicalSizeKit.h"
#include "support/ScopedWorkingFolder.h"
#include "userInterface/CDrawMark.h"
#include "utility/DebugLog.h"

namespace musicSelect::test {

namespace {

using namespace fileManagement::musicalScore;

class ChartListKitSession : public ::testing::Environment {
 public:
  void SetUp() override {
    // The folder is entered first, so the asset copy and every file a test writes land inside it.
    fFolder = std::make_unique<ScopedWorkingFolder>();
    std::filesystem::copy(std::filesystem::path(VK_GAME_FOLDER) / "vostel", "vostel",
                          std::filesystem::copy_options::recursive);
    openLogicalSizeKit();
    KitTestUseVirtualClock(true);
    // The mark images are loaded only after the kit is open.
    ASSERT_TRUE(userInterface::CDrawMark::initialize());
  }
  void TearDown() override {
    KitTestUseVirtualClock(false);
    ShutdownKit();
    // Cached images are forgotten before the working folder and its files are removed.
    CStageImageStore::getInstance().forgetAll();
    fFolder.reset();
  }

 private:
  std::unique_ptr<ScopedWorkingFolder> fFolder;
};
// Registered during static initialisation; gtest owns the environment and runs it around all the
// tests.
const auto* const g_session = ::testing::AddGlobalTestEnvironment(new ChartListKitSession);

}  // namespace

ChartLibrary::ChartLibrary(const std::vector<ChartSpec>& charts) {
  std::int32_t groups = 0;
  // One group for each number up to the highest named, e.g. groups 0 and 3 create four groups, two
  // of them empty.
  for (const ChartSpec& chart : charts) groups = std::max(groups, chart.group + 1);
  for (std::int32_t group = 0; group < groups; ++group) {
    fRegistry.addMusicFolderGroup(std::make_unique<CMusicFolderGroup>(group));
  }
  for (const ChartSpec& chart : charts) {
    ChartHeaderFields header;
    header.title = chart.title;
    header.artist = chart.artist;
    header.objCreator = "creator";
    header.bpm = "150";
    header.stageFile = "stage.png";  // never there: every chart shows the default picture
    header.playLevel = chart.level;
    header.difficulty = chart.difficulty;
    const ChartLocation location{chart.directory, chart.directory + "\\chart.vks", chart.directory + "\\chart"};
    // The registry starts empty, so each id equals the row's index in the table.
    const auto id = static_cast<std::int32_t>(fRegistry.musicalScoreFileInfoList().size());
    fRegistry.addMusicalScoreFileInfo(CVksFileInfo::create(chart.group, id, false, header, location, chart.playData));
  }
  // Called once, after every record has been added.
  CStageImageStore::getInstance().finishLoading();
}

std::vector<std::int32_t> idsOf(const std::vector<CMusicScoreObj*>& list) {
  std::vector<std::int32_t> ids;
  for (const CMusicScoreObj* entry : list) ids.push_back(entry->fMusicalScoreId);
  return ids;
}

std::string debugLog() { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }

// Advances the clock by the gap from the current virtual time.
void setClock(int now) { KitTestAdvanceClock(now - GetNowMilliseconds()); }

}  // namespace musicSelect::test
