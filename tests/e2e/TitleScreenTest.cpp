// The real game's title screen with the version server of tools/ running on loopback: the version line names the
// newer version the server announces and the comment line shows the server's comment. A screenshot of the X screen
// is kept in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/MatchingServerProcess.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

TEST(TitleScreen, ShowsTheVersionAndCommentLinesOfTheVersionServer) {
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  ScopedWorkingFolder folder;
  const fs::path shipped = VK_GAME_FOLDER;
  for (const char* assets : {"vostel", "sound"}) fs::copy(shipped / assets, assets, fs::copy_options::recursive);
  fs::create_directory("files");
  ScopedWorkingFolder::write("files/ver.txt", "0.10.6");
  ScopedWorkingFolder::write("files/comment.txt", "今週末にサーバーを移転します");
  MatchingServerProcess server({"--files", (folder.path() / "files").string()});
  ASSERT_TRUE(server.ready());
  ScopedWorkingFolder::write("program.ini", "VERSION_SERVER=" + server.hostAndPort() + "\n");

  GameProcess game(VK_GAME_BINARY, display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(server.requests(2), (std::vector<std::string>{"GET /qdn/VostelKarn/ver.txt 200",
                                                          "GET /qdn/VostelKarn/comment.txt 200"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(display.saveScreen(fs::path(VK_SHOT_FOLDER) / "title_with_server_x11.png"));
  ASSERT_TRUE(game.pressUntilLogGrows("Escape"));
  EXPECT_EQ(game.waitForExit(), 0);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("userInterface::top::CTopUI::initialize: exit.\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("version server answered"), std::string::npos) << log;
}

}  // namespace
