// Two real games on one private X server with the matchmaking server of tools/ on loopback, driven by typed keys: the
// host types nwk, chooses HOST and waits; the guest types nwk, finds the host in the list and connects; each sends a
// line that the other shows; the guest's game ends and the host notices. A screenshot of both windows is kept in the
// build tree. The host listens on the game's fixed peer port, so the test skips when that port is taken.
//
// The network screen reads its keys as they stand once a frame, so a short press can begin and end between two of its
// frames on a loaded machine. Every key is therefore held until the screen shows, in the log or in a pixel of the X
// screen, that it was taken, and only then let go.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/GameProcess.h"
#include "support/MatchingServerProcess.h"
#include "support/MenuSteps.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using menuSteps::countOf;
using menuSteps::MenuSteps;
using menuSteps::waitUntil;
using Rgb = VirtualDisplay::Rgb;

constexpr int kPeerPort = 9463;
constexpr const char* kScreenEnter = "network::CConnectScreen::execute: enter.\n";
constexpr const char* kConnectedAsGuest = "network::CConnectScreen::execute: connected as guest.\n";
constexpr const char* kPortTaken = "network::CConnectScreen::execute: port 9463 cannot be listened on.\n";
constexpr const char* kConnectedAsHost = "network::CConnectScreen::execute: connected as host.\n";

// X screen pixels of the two 720 x 1280 windows: the host's at the top left, the guest's moved to its right.
constexpr int kHostLeft = 0;
constexpr int kGuestLeft = 740;
struct Area {
  int x;
  int y;
  int width;
  int height;
};
// In "HOST or GUEST: ...", the value's first letter, H or G, and the stem of GUEST's last letter, where HOST has
// already ended.
constexpr Area kChoiceFirstLetter{131, 103, 6, 11};
constexpr Area kGuestLastLetter{165, 105, 2, 8};
// The first line under the choice: the red "接続待ち..." of a waiting host, empty in the host list.
constexpr Area kWaitingLine{11, 122, 60, 14};
// The first row of the host list, red while it is the selected host.
constexpr Area kFirstHostRow{11, 162, 60, 14};
// The first received line, printed white at the top left while talking.
constexpr Area kFirstReceivedLine{0, 0, 120, 14};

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

// Whether a pixel of the area, in the window whose left edge is at `left`, is white text or red text; the starry
// background has neither there.
bool anyPixel(const VirtualDisplay& display, int left, Area area, bool (*matches)(const Rgb&)) {
  const std::vector<Rgb> colours = display.pixels(left + area.x, area.y, area.width, area.height);
  return std::any_of(colours.begin(), colours.end(), matches);
}
bool isWhite(const Rgb& colour) { return *std::min_element(colour.begin(), colour.end()) > 180; }
bool isRed(const Rgb& colour) { return colour[0] > 180 && colour[1] < 150 && colour[2] < 150; }

// Types nwk on the title screen and waits for the network screen to show its choice in the window at `left`.
bool openNetworkScreen(GameProcess& game, const VirtualDisplay& display, int left) {
  if (!game.continueUntil("CTopUI::execute: enter.\n")) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return game.type("nwk") && game.waitForLog(kScreenEnter) &&
         waitUntil([&] { return anyPixel(display, left, kChoiceFirstLetter, isWhite); });
}

// Right switches the choice once a press and again every 150 ms while held, so it is pressed briefly instead of held
// until HOST shows, which a slow look at the screen would overshoot: a press that a slow frame missed is made again,
// and HOST is trusted once it stays a moment after the press.
bool chooseHost(const GameProcess& host, const VirtualDisplay& display) {
  const auto hostShown = [&] {
    return anyPixel(display, kHostLeft, kChoiceFirstLetter, isWhite) &&
           !anyPixel(display, kHostLeft, kGuestLastLetter, isWhite);
  };
  for (int press = 0; press < 12 && !hostShown(); ++press) {
    if (!host.pressKey("Right", 100)) return false;
    waitUntil(hostShown, std::chrono::seconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return hostShown();
}

// Types a line, then confirms it with Enter, held until the peer has received a line, which must be the whole one.
// The screen takes one typed character per frame and reads Enter after it in the same frame, and neither its drawing
// nor its log shows a typed character, so Enter waits a while for each character: xdotool types one about every
// 70 ms and the wait adds 200 ms more, enough while frames take up to 250 ms on average over the line (they take
// 15 ms on average and at most about 100 ms in the sanitizers' build on a loaded machine).
bool say(const GameProcess& game, const MenuSteps& keys, const GameProcess& peer, const std::string& line) {
  if (!game.type(line)) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(200 * line.size()));
  const std::string received = "received \"";
  const std::size_t before = countOf(peer.log(), received);
  return keys.holdKeyUntil("Return", [&] { return countOf(peer.log(), received) > before; }) &&
         peer.log().find(received + line + "\"\n") != std::string::npos;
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
  const MenuSteps hostKeys(host, display);
  const MenuSteps guestKeys(guest, display);
  // Both windows open at the top left; the host's is watched through its pixels from the start.
  ASSERT_TRUE(guest.moveWindow(kGuestLeft, 0));
  ASSERT_TRUE(openNetworkScreen(host, display, kHostLeft)) << host.log();
  ASSERT_TRUE(chooseHost(host, display)) << host.log();
  // Another run's game can take the port between the check above and the host's listening.
  const auto portTaken = [&] { return host.log().find(kPortTaken) != std::string::npos; };
  const auto waiting = [&] { return anyPixel(display, kHostLeft, kWaitingLine, isRed); };
  ASSERT_TRUE(hostKeys.holdKeyUntil("Return", [&] { return waiting() || portTaken(); })) << host.log();
  if (portTaken()) GTEST_SKIP() << "port 9463 was taken by another program";
  EXPECT_EQ(server.requests(2).back(), "POST /voskarn/battle/battleTarget.php 200") << "the host registered";

  ASSERT_TRUE(openNetworkScreen(guest, display, kGuestLeft)) << guest.log();
  ASSERT_TRUE(guestKeys.holdKeyUntil("Return", [&] { return anyPixel(display, kGuestLeft, kFirstHostRow, isRed); }))
      << guest.log();
  EXPECT_EQ(server.requests(4).back(), "POST /voskarn/battle/battleTarget.php 200") << "the guest fetched the list";
  EXPECT_TRUE(display.saveScreen(fs::path(VK_SHOT_FOLDER) / "network_wait_and_list_x11.png"));
  ASSERT_TRUE(guestKeys.holdKeyUntilLogged("Return", kConnectedAsGuest)) << guest.log();
  ASSERT_TRUE(host.waitForLog(kConnectedAsHost)) << host.log();

  EXPECT_TRUE(say(guest, guestKeys, host, "hi from the guest")) << host.log();
  EXPECT_TRUE(say(host, hostKeys, guest, "welcome, I am the host")) << guest.log();
  EXPECT_TRUE(waitUntil([&] { return anyPixel(display, kHostLeft, kFirstReceivedLine, isWhite) &&
                                     anyPixel(display, kGuestLeft, kFirstReceivedLine, isWhite); }));
  EXPECT_TRUE(display.saveScreen(fs::path(VK_SHOT_FOLDER) / "network_two_games_x11.png"));

  EXPECT_EQ(guest.closeWindowAndWait(), 0);
  EXPECT_TRUE(host.waitForLog("network::CConnectScreen::execute: the peer left.\n")) << host.log();
  EXPECT_TRUE(host.waitForLog("network::CConnectScreen::execute: exit.\n"));
  EXPECT_EQ(host.closeWindowAndWait(), 0);
}

}  // namespace
