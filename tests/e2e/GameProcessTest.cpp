// The real game binary in an empty working folder, headless (SDL's offscreen driver): it starts, writes its
// settings and log, runs the title screen and ends cleanly when its window is closed (SDL turns SIGTERM into the
// window's quit event).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/ScopedWorkingFolder.h"

extern char** environ;

namespace {

constexpr const char* kDefaultSettings =
    "AUTO 0\r\nOUTPUT_PLAY 0\r\nFULLSCREEN 0\r\nSOUND_OFFSET -90\r\nAUTO1PLV 12\r\nAUTO2PLV 12\r\n"
    "ALLOWEDTIME_JUSTSOUND 30\r\nALLOWEDTIME_GRGDSOUND 60\r\nDISPLAY_WIDTH 720\r\nDISPLAY_HEIGHT 1280\r\n";

class GameProcess {
 public:
  GameProcess() {
    char* argv[] = {const_cast<char*>(VK_GAME_BINARY), nullptr};
    fStarted = posix_spawn(&fPid, VK_GAME_BINARY, nullptr, nullptr, argv, environ) == 0;
  }
  ~GameProcess() {
    if (fStarted && !fReaped) {
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return fStarted; }

  // True once the log holds the text; false when the game ended first or never got there (a hang guard only).
  bool waitForLog(const std::string& text) {
    constexpr int kPollMicroseconds = 20000;
    constexpr int kMaxPolls = 3000;  // about a minute
    for (int poll = 0; poll < kMaxPolls; ++poll) {
      if (ScopedWorkingFolder::read("DEBUGLOG.txt").find(text) != std::string::npos) {
        return true;
      }
      if (waitpid(fPid, &fStatus, WNOHANG) == fPid) {
        fReaped = true;
        return false;
      }
      usleep(kPollMicroseconds);
    }
    return false;
  }

  // Closes the window and returns the exit code (-1000 when the game did not exit normally).
  int closeWindowAndWait() {
    if (!fReaped) {
      kill(fPid, SIGTERM);
      waitpid(fPid, &fStatus, 0);
      fReaped = true;
    }
    return WIFEXITED(fStatus) ? WEXITSTATUS(fStatus) : -1000;
  }

 private:
  pid_t fPid = -1;
  int fStatus = 0;
  bool fStarted = false;
  bool fReaped = false;
};

TEST(GameProcessTest, StartsInAnEmptyFolderShowsTheTitleAndEndsWhenTheWindowCloses) {
  ScopedWorkingFolder folder;
  GameProcess game;
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.waitForLog("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"), kDefaultSettings);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(log.rfind("VERSION: 0.10.5\nOS: ", 0), 0u) << log;
  EXPECT_NE(log.find("CTopUI::execute: exit.\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Failed to boot()"), std::string::npos) << log;
  EXPECT_EQ(log.find("Call DxLibEnd"), std::string::npos) << log;
}

TEST(GameProcessTest, ZeroWindowWidthStillStartsAt720x1280AndStaysStored) {
  ScopedWorkingFolder folder;
  ScopedWorkingFolder::write("set.ini", "DISPLAY_WIDTH 0\r\n");
  GameProcess game;
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.waitForLog("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  const std::string settings = ScopedWorkingFolder::read("set.ini");
  EXPECT_NE(settings.find("\r\nDISPLAY_WIDTH 0\r\nDISPLAY_HEIGHT 1280\r\n"), std::string::npos) << settings;
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("DISPLAY_WIDTH 0 x DISPLAY_HEIGHT 1280 cannot be used"), std::string::npos) << log;
  EXPECT_EQ(log.find("Failed to boot()"), std::string::npos) << log;
}

}  // namespace
