// Two real games on one private X server with the matchmaking server of tools/ on loopback, driven by typed keys: the
// host types nwk, chooses HOST and waits; the guest types nwk, finds the host in the list and connects; each sends a
// line that the other shows; the guest's game ends and the host notices. Then one game talks to a raw peer: keys typed
// while it waits are not sent, a line typed fast and a Japanese line, doubled letters and kana among them, reach the
// peer whole, the peer's last line before its close is shown, and the title after the talk shows none of it.
// Screenshots are kept in the build tree. The host listens on the game's fixed peer port, so the tests skip when that
// port is taken.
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

#include "network/LoopbackPeer.h"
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
constexpr const char* kPeerLeft = "network::CConnectScreen::execute: the peer left.\n";
constexpr const char* kScreenExit = "network::CConnectScreen::execute: exit.\n";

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
// The first two lines of the on-screen log, white over the title's light sky there: told by the exact pixels.
constexpr Area kTwoReceivedLines{0, 0, 240, 34};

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

// A working folder with the shipped assets (and the demo songs when asked for) and a program.ini that names the
// matchmaking server and its login.
std::string gameFolder(const std::string& name, const MatchingServerProcess& server, bool withSongs = false) {
  const fs::path shipped = VK_GAME_FOLDER;
  if (withSongs) {
    fs::copy(shipped, name, fs::copy_options::recursive);
  } else {
    fs::create_directory(name);
    for (const char* assets : {"vostel", "sound"}) {
      fs::copy(shipped / assets, fs::path(name) / assets, fs::copy_options::recursive);
    }
  }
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
std::vector<Rgb> pixelsOf(const VirtualDisplay& display, Area area) {
  return display.pixels(area.x, area.y, area.width, area.height);
}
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

// Types a line, then confirms it with Enter, held until the peer has received a line, which must be the whole one:
// the press of Enter is queued after the typed characters, so the line ends there however slow the screen's frames.
bool say(const GameProcess& game, const MenuSteps& keys, const GameProcess& peer, const std::string& line) {
  if (!game.type(line)) return false;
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
  EXPECT_TRUE(host.waitForLog(kPeerLeft)) << host.log();
  EXPECT_TRUE(host.waitForLog(kScreenExit));
  EXPECT_EQ(host.closeWindowAndWait(), 0);
}

std::string frameOf(const std::string& line) {
  const std::string payload = line + '\0';
  const auto length = static_cast<std::uint32_t>(payload.size());
  std::string frame = {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
                       static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24)};
  return frame + payload;
}

// The lines the game sent, in order, once they hold `count` lines (the layer may carry several in one frame); fewer
// when the game sends no more.
std::vector<std::string> receiveLines(LoopbackPeer& peer, std::size_t count) {
  std::string bytes;
  for (int attempt = 0; attempt < 12 && static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0')) < count;
       ++attempt) {
    std::string payload;
    if (peer.receiveFrame(payload, 64 * 1024)) bytes += payload;
  }
  std::vector<std::string> lines;
  for (std::size_t end = bytes.find('\0'), start = 0; end != std::string::npos; end = bytes.find('\0', start)) {
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(NetworkScreen, ATalkSendsWhatIsTypedInItShowsThePeersLastLineAndLeavesNothingOnTheTitle) {
  if (!peerPortIsFree()) GTEST_SKIP() << "port 9463 is in use by another program";
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  ScopedWorkingFolder folder;
  MatchingServerProcess server;
  ASSERT_TRUE(server.ready());
  // With the demo songs: the talk goes on to the music select screen.
  GameProcess game(VK_GAME_BINARY, display, gameFolder("game", server, true));
  ASSERT_TRUE(game.started());
  const MenuSteps keys(game, display);
  ASSERT_TRUE(game.continueUntil(menuSteps::kTitleEnter)) << game.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::vector<Rgb> title = pixelsOf(display, kTwoReceivedLines);
  ASSERT_FALSE(title.empty());

  ASSERT_TRUE(openNetworkScreen(game, display, kHostLeft)) << game.log();
  ASSERT_TRUE(chooseHost(game, display)) << game.log();
  const auto portTaken = [&] { return game.log().find(kPortTaken) != std::string::npos; };
  const auto waiting = [&] { return anyPixel(display, kHostLeft, kWaitingLine, isRed); };
  ASSERT_TRUE(keys.holdKeyUntil("Return", [&] { return waiting() || portTaken(); })) << game.log();
  if (portTaken()) GTEST_SKIP() << "port 9463 was taken by another program";
  ASSERT_TRUE(game.type("ahead"));  // while waiting: no part of the talk
  LoopbackPeer peer = LoopbackPeer::connectTo(kPeerPort);
  ASSERT_TRUE(peer.valid());
  ASSERT_TRUE(game.waitForLog(kConnectedAsHost)) << game.log();

  ASSERT_TRUE(peer.sendAll(frameOf("hello from a raw peer")));
  ASSERT_TRUE(waitUntil([&] { return anyPixel(display, kHostLeft, kFirstReceivedLine, isWhite); }));
  // Two hundred characters a second, Enter right after the last, doubled letters and digits among them: each arrives.
  const std::string fast = "the quick brown fox jumps over a lazy dog 0123456789 ";
  const std::string line = fast + "bookkeeper aabbcc 1122 " + fast + "end";
  ASSERT_TRUE(game.type(line, 5));
  ASSERT_TRUE(game.pressKey("Return", 50));
  EXPECT_EQ(receiveLines(peer, 1), std::vector<std::string>{line}) << game.log();
  // "All right, good evening" in kana as fast, its doubled "i" included, from keys that carry kana as a kana layout's
  // do; then a line of plain letters after it.
  ASSERT_TRUE(display.addKeys({"U3044", "U3088", "U3053", "U3093", "U3070", "U306F"}));
  const std::string kana =
      "\xE3\x81\x84\xE3\x81\x84\xE3\x82\x88\xE3\x81\x93\xE3\x82\x93\xE3\x81\xB0\xE3\x82\x93\xE3\x81\xAF";
  ASSERT_TRUE(game.type(kana, 5));
  ASSERT_TRUE(game.pressKey("Return", 50));
  ASSERT_TRUE(game.type("abc"));
  ASSERT_TRUE(game.pressKey("Return", 50));
  const std::string kanaCp932 = "\x82\xA2\x82\xA2\x82\xE6\x82\xB1\x82\xF1\x82\xCE\x82\xF1\x82\xCD";
  EXPECT_EQ(receiveLines(peer, 2), (std::vector<std::string>{kanaCp932, "abc"})) << game.log();

  // The peer's last line and its close, at once.
  ASSERT_TRUE(peer.sendAll(frameOf("bye")));
  peer.close();
  ASSERT_TRUE(game.waitForLog(kScreenExit)) << game.log();
  const std::string log = game.log();
  const std::size_t bye = log.find("network::CConnectScreen::execute: received \"bye\"\n");
  EXPECT_NE(bye, std::string::npos) << log;
  EXPECT_LT(bye, log.find(kPeerLeft)) << log;

  ASSERT_TRUE(waitUntil([&] { return keys.listShown(); })) << game.log();
  ASSERT_TRUE(keys.holdKeyUntilLogged("Escape", menuSteps::kTitleEnter)) << game.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(display.saveScreen(fs::path(VK_SHOT_FOLDER) / "title_after_talk_x11.png"));
  EXPECT_TRUE(pixelsOf(display, kTwoReceivedLines) == title) << "no line of the talk is drawn over the title";
  ASSERT_TRUE(keys.holdKeyUntilLogged("Escape", menuSteps::kQuit));
  EXPECT_EQ(game.waitForExit(), 0);
}

}  // namespace
