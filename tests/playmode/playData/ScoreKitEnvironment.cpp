/*
 * Builds one kit session for the whole test program: a temporary working folder linked to the
 * game's vostel assets, a fresh log, the logical-size kit, then the score and gauge images. If
 * either load fails it prints the log. Teardown shuts the kit, then drops the folder.
 */
#include "ScoreKitEnvironment.h"

#include <filesystem>

#include "platform/kit/KitWindow.h"
#include "playmode/playData/CJrGauge.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "support/LogicalSizeKit.h"
#include "utility/DebugLog.h"

void ScoreKitEnvironment::SetUp() {
  fFolder = std::make_unique<ScopedWorkingFolder>();
  std::filesystem::create_directory_symlink(std::filesystem::path(VK_GAME_FOLDER) / "vostel", "vostel");
  restartDebugLog();
  openLogicalSizeKit();
  ASSERT_EQ(playmode::playData::CScoreInfoAdmin::getInstance().graphicInitialize(), 0) << log();
  ASSERT_EQ(playmode::playData::CJrGauge::graphicInitialize(), 0) << log();
}

void ScoreKitEnvironment::TearDown() {
  ShutdownKit();
  fFolder.reset();
}

namespace {
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ScoreKitEnvironment);
}  // namespace
