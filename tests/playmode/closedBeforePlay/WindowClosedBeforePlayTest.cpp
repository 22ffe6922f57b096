// A window closed while a play is being prepared ends it before any worker thread starts: the chart conversion stops
// at its next question, and the driver gives the result of a chart that could not be prepared.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlayKitEnvironment.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "fileManagement/musicalScore/CVksFileInfo.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/CAutoPlayer.h"
#include "playmode/CDisplay.h"
#include "playmode/CPlayMode.h"
#include "playmode/judge/CJudge.h"
#include "utility/DebugLog.h"

namespace {

namespace musicalScore = fileManagement::musicalScore;

void expectNoThreadStarted(const std::string& log) {
  EXPECT_FALSE(playmode::CDisplay::getInstance().fWorker.joinable());
  EXPECT_FALSE(playmode::judge::CJudge::getInstance().fWorker.joinable());
  EXPECT_FALSE(playmode::CAutoPlayer::getInstance().fWorker.joinable());
  EXPECT_EQ(log.find("end parse()"), std::string::npos) << log;
  EXPECT_EQ(log.find("PlayStart"), std::string::npos) << log;
  EXPECT_TRUE(PlayKitEnvironment::takeErrorMessages().empty());
}

TEST(WindowClosedBeforePlay, AConversionStopsAndThePlayEndsBeforeAnyThreadStarts) {
  const std::int32_t chart = PlayKitEnvironment::chartIdOf("lantern_lunatic.bme");
  ASSERT_GE(chart, 0);
  KitTestCloseWindow();
  EXPECT_EQ(playmode::CPlayMode::getInstance().executePlayMode(chart), playmode::CPlayMode::kChartFailed);
  const std::string log = PlayKitEnvironment::log();
  EXPECT_NE(log.find("chart conversion stopped at its caller's request"), std::string::npos) << log;
  expectNoThreadStarted(log);
}

// A chart too short for the conversion to ask about the window: the note building asks once the notes are linked,
// and stops before it fills them.
TEST(WindowClosedBeforePlay, AChartTooShortForTheConversionToAskStopsTheNoteBuilding) {
  std::filesystem::create_directory("data/zz_short");
  ScopedWorkingFolder::write("data/zz_short/short.vks", "<DATA>\n#00015: 0101\n#00116: 01\n");
  musicalScore::CMusicalScoreFileInfoManager& registry = musicalScore::CMusicalScoreFileInfoManager::getInstance();
  const auto chart = static_cast<std::int32_t>(registry.musicalScoreFileInfoList().size());
  registry.addMusicalScoreFileInfo(musicalScore::CVksFileInfo::create(
      0, chart, false, musicalScore::ChartHeaderFields{},
      musicalScore::ChartLocation{"data\\zz_short", "data\\zz_short\\short.vks", "data\\zz_short\\short"},
      musicalScore::CPlayDataRecord{}));
  restartDebugLog();
  KitTestCloseWindow();
  EXPECT_EQ(playmode::CPlayMode::getInstance().executePlayMode(chart), playmode::CPlayMode::kChartFailed);
  const std::string log = PlayKitEnvironment::log();
  const std::size_t stopped = log.find("chart conversion stopped at its caller's request");
  EXPECT_NE(stopped, std::string::npos) << log;
  EXPECT_LT(log.find("createObjInstance"), stopped) << log;
  EXPECT_EQ(log.find("setChainInfo"), std::string::npos) << log;
  expectNoThreadStarted(log);
}

}  // namespace
