// A headless kit and an empty working folder for tests that scan chart folders and load their stage pictures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "fileManagement/musicalScore/CStageImageStore.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"

namespace fileManagement::musicalScore {

class ChartFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    g_programValues.playDataKey = "4071932658130427";
    ASSERT_EQ(SetGraphMode(64, 48, 32, 60), 0);
    ASSERT_EQ(ChangeWindowMode(1), 0);
    ASSERT_EQ(DxLib_Init(), 0);
    SetDrawMode(kDrawModeBilinear);  // as the game draws
    CStageImageStore::getInstance().forgetAll();
  }
  void TearDown() override {
    ShutdownKit();
    CStageImageStore::getInstance().forgetAll();
    g_programValues.playDataKey.clear();
  }

  // Relative to the working folder, OS (UTF-8) names.
  void add(const std::filesystem::path& relative, const std::string& content) const {
    std::filesystem::create_directories((fFolder.path() / relative).parent_path());
    ScopedWorkingFolder::write(fFolder.path() / relative, content);
  }
  static std::pair<int, int> sizeOf(int image) {
    int width = 0;
    int height = 0;
    EXPECT_EQ(GetImageSize(image, &width, &height), 0);
    return {width, height};
  }

  ScopedWorkingFolder fFolder;
};

}  // namespace fileManagement::musicalScore
