// The kit set-up of start-up: the settings are read, written back whole and open the kit's window as they say.
#include <gtest/gtest.h>

#include <string>

#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/ScopedWorkingFolder.h"
#include "systemManagement/CSystemManager.h"

namespace {

TEST(KitSetUp, FullScreenOneOpensTheWindowInFullScreenModeAndAnythingElseAsAWindow) {
  const struct {
    const char* settings;  // "set.ini" before the start; null for none
    bool fullScreen;
  } cases[] = {{"FULLSCREEN 1\r\n", true}, {"FULLSCREEN 0\r\n", false}, {nullptr, false}, {"FULLSCREEN 2\r\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings != nullptr ? c.settings : "no set.ini");
    ScopedWorkingFolder folder;
    if (c.settings != nullptr) ScopedWorkingFolder::write("set.ini", c.settings);
    ASSERT_TRUE(CSystemManager::dxLibInit());
    EXPECT_EQ(KitTestWindowIsFullScreen(), c.fullScreen);
    ShutdownKit();
    EXPECT_NE(ScopedWorkingFolder::read("set.ini").find(c.fullScreen ? "FULLSCREEN 1\r\n" : "FULLSCREEN 0\r\n"),
              std::string::npos);
  }
}

}  // namespace
