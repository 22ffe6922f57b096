// Two real games on one private X server with the matchmaking server of tools/ on loopback, driven by typed keys: the
// host types nwk, chooses HOST and waits; the guest types nwk, finds the host in the list and connects; each sends a
// line that the other shows; the guest's game ends and the host notices. A screenshot of both windows is kept in the
// build tree. The host listens on the game's fixed peer port, so the test skips when that port is taken.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/MatchingServerProcess.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPeerPort = 9463;
constexpr const char* kScreenEnter = "network::CConnectScreen::execute: enter.\n";

bool peerPortIsFree() {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kPeerPort);
  const bool free = ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return free;
}

// A working folder with the shipped assets and a program.ini that names the matchmaking server and its login.
std::string gameFolder(const std::string& name, const MatchingServerProcess& server) {
  fs::create_directory(name);
  const fs::path shipped = VK_GAME_FOLDER;
  for (const char* assets : {"vostel", "sound"}) fs::copy(shipped / assets, fs::path(name) / assets,
                                                          fs::copy_options::recursive);
  ScopedWorkingFolder::write(fs::path(name) / "program.ini",
                             "MATCHING_SERVER=" + server.hostAndPort() + "\nMATCHING_USER=" +
                                 MatchingServerProcess::kUser + "\nMATCHING_PASSWORD=" +
                                 MatchingServerProcess::kPassword + "\n");
  return (fs::current_path() / name).string();
}

// Types nwk on the title screen and waits for the network screen.
bool openNetworkScreen(GameProcess& game) {
  if (!game.continueUntil("CTopUI::execute: enter.\n")) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return game.type("nwk") && game.waitForLog(kScreenEnter);
}

// Types a line and confirms it with Enter. The screen takes one typed character per frame, so Enter waits until a
// slow frame rate (a loaded machine, the sanitizers) has surely taken the whole line.
bool say(GameProcess& game, const std::string& line) {
  if (!game.type(line)) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(100 * line.size()));
  return game.pressKey("Return");
}

TEST(NetworkScreen, TwoGamesFindEachOtherExchangeLinesAndTheHostNoticesTheGuestLeave) {
  if (!peerPortIsFree()) GTEST_SKIP() << "port 9463 is in use by another program";
  VirtualDisplay display(1480, 1300);
  ASSERT_TRUE(display.ready());
  ScopedWorkingFolder folder;
  MatchingServerProcess server;
  ASSERT_TRUE(server.ready());

  GameProcess host(VK_GAME_BINARY, display, gameFolder("host", server));
  GameProcess guest(VK_GAME_BINARY, display, gameFolder("guest", server));
  ASSERT_TRUE(host.started() && guest.started());
  ASSERT_TRUE(openNetworkScreen(host)) << host.log();
  ASSERT_TRUE(host.pressKey("Right", 100));
  ASSERT_TRUE(host.pressKey("Return"));
  EXPECT_EQ(server.requests(2).back(), "POST /voskarn/battle/battleTarget.php 200") << "the host registered";

  ASSERT_TRUE(openNetworkScreen(guest)) << guest.log();
  ASSERT_TRUE(guest.moveWindow(740, 0));
  ASSERT_TRUE(guest.pressKey("Return"));
  EXPECT_EQ(server.requests(4).back(), "POST /voskarn/battle/battleTarget.php 200") << "the guest fetched the list";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(display.saveScreen(fs::path(VK_SHOT_FOLDER) / "network_wait_and_list_x11.png"));
  ASSERT_TRUE(guest.pressKey("Return"));
  ASSERT_TRUE(guest.waitForLog("network::CConnectScreen::execute: connected as guest.\n")) << guest.log();
  ASSERT_TRUE(host.waitForLog("network::CConnectScreen::execute: connected as host.\n")) << host.log();

  ASSERT_TRUE(say(guest, "hi from the guest"));
  EXPECT_TRUE(host.waitForLog("received \"hi from the guest\"\n")) << host.log();
  ASSERT_TRUE(say(host, "welcome, I am the host"));
  EXPECT_TRUE(guest.waitForLog("received \"welcome, I am the host\"\n")) << guest.log();

  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(display.saveScreen(fs::path(VK_SHOT_FOLDER) / "network_two_games_x11.png"));

  EXPECT_EQ(guest.closeWindowAndWait(), 0);
  EXPECT_TRUE(host.waitForLog("network::CConnectScreen::execute: the peer left.\n")) << host.log();
  EXPECT_TRUE(host.waitForLog("network::CConnectScreen::execute: exit.\n"));
  EXPECT_EQ(host.closeWindowAndWait(), 0);
}

}  // namespace
