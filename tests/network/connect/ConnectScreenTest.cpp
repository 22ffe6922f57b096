// Two network connect screens over loopback with the matchmaking server of tools/: each has its own scripted keyboard
// and its own connection, on a free port in place of the peer port. They find each other, connect and exchange lines
// both ways; a guest cannot reach a host that stopped waiting; the cursor and the held-key rules; and a guest in
// another process that goes away is noticed by the host. Raw peers stand in for the far game where its bytes matter:
// a talk left closes its connection, a long typed line leaves whole, a flood of lines cannot fill the log, the lines a
// peer sent just before it went are shown, and only what was typed in the talk, Japanese and doubled characters
// included, is sent.
#include "network/CConnectScreen.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedTerminal.h"
#include "network/FramedTcp.h"
#include "network/LoopbackPeer.h"
#include "network/NetworkLimits.h"
#include "support/MatchingServerProcess.h"
#include "support/ReservedPort.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/ProgramSettingFile.h"

namespace network {
namespace {

constexpr int kEscape = 1;
constexpr int kEnter = 28;
constexpr int kUp = 200;
constexpr int kRight = 205;
constexpr int kDown = 208;

// One copy of the game's screen: its keyboard, its connection and the screen itself.
struct Side {
  explicit Side(int port) : process(port), screen(terminal, process) {
    screen.enterScreen();
    frame();
  }

  bool frame() {
    const bool goesOn = screen.runFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return goesOn;
  }
  // A press between frames that see the key up, as a person's press between the screen's frames.
  void tap(int scanCode) {
    frame();
    terminal.hold(scanCode);
    frame();
    terminal.release(scanCode);
    frame();
  }
  // Runs frames until the condition holds (at most about ten seconds).
  bool runUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000 && !condition(); ++i) frame();
    return condition();
  }
  // Types the line into the talk on screen (what was typed before it showed is not sent) and confirms it with Enter.
  void say(const std::string& line) {
    frame();
    terminal.type(line);
    runUntil([&] { return terminal.typingDone(); });
    tap(kEnter);
  }

  ScriptedTerminal terminal;
  CConnectProcess process;
  CConnectScreen screen;
};

class ConnectScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    g_programValues = ProgramValues{};
    g_programValues.matchingUser = MatchingServerProcess::kUser;
    g_programValues.matchingPassword = MatchingServerProcess::kPassword;
  }
  void TearDown() override {
    terminateNetwork();
    g_programValues = ProgramValues{};
  }
  static void useServer(const MatchingServerProcess& server) {
    ASSERT_TRUE(server.ready());
    g_programValues.matchingServerHost = server.hostAndPort();
  }
  static std::string address(const BattleTarget& host) {
    return std::to_string(host.address[0]) + "." + std::to_string(host.address[1]) + "." +
           std::to_string(host.address[2]) + "." + std::to_string(host.address[3]);
  }
  // Host side up to its wait: HOST chosen, listening and registered.
  static void startHosting(Side& host) {
    host.tap(kRight);
    ASSERT_TRUE(host.screen.isHost());
    host.tap(kEnter);
    ASSERT_EQ(host.screen.state(), CConnectScreen::kWaitGuest);
  }
  // Host side up to its talk with a raw guest that connected to it; the guest's end of the connection.
  LoopbackPeer talkToRawGuest(Side& host) const {
    startHosting(host);
    LoopbackPeer guest = LoopbackPeer::connectTo(fPort);
    EXPECT_TRUE(host.runUntil([&] { return host.screen.state() == CConnectScreen::kTalk; }));
    return guest;
  }
  // Guest side from the choice into the list, fetched.
  static void openList(Side& guest) {
    guest.tap(kEnter);
    ASSERT_EQ(guest.screen.state(), CConnectScreen::kHostList);
  }

  ScopedWorkingFolder fFolder;
  const ReservedPort fReserved;
  const int fPort = fReserved.port();
};

TEST_F(ConnectScreens, HostAndGuestFindEachOtherConnectAndExchangeLinesBothWays) {
  MatchingServerProcess server;
  useServer(server);
  Side host(fPort);
  Side guest(fPort);
  startHosting(host);
  EXPECT_EQ(server.requests(2).back(), "POST /voskarn/battle/battleTarget.php 200") << "registered";

  openList(guest);
  ASSERT_EQ(guest.screen.hosts().size(), 1u);
  EXPECT_EQ(address(guest.screen.hosts()[0]), "127.0.0.1");
  guest.tap(kEnter);
  EXPECT_EQ(guest.screen.state(), CConnectScreen::kTalk);
  ASSERT_TRUE(host.runUntil([&] { return host.screen.state() == CConnectScreen::kTalk; }));
  EXPECT_EQ(StopListenTcp(), -1) << "the host closed its listener when its wait ended";

  // Three lines sent before the host's next frame all show in that frame.
  for (const char* line : {"alpha", "%s%n%d", "bravo"}) guest.say(line);
  ASSERT_TRUE(host.runUntil([&] { return !host.terminal.printed().empty(); }));
  EXPECT_EQ(host.terminal.printed(), (std::vector<std::string>{"alpha", "%s%n%d", "bravo"}));

  // A held Enter sends once, and Enter without a typed line sends nothing.
  host.terminal.type("hi");
  host.runUntil([&] { return host.terminal.typingDone(); });
  host.terminal.hold(kEnter);
  for (int i = 0; i < 10; ++i) host.frame();
  host.terminal.release(kEnter);
  host.tap(kEnter);
  host.say("guest?");
  ASSERT_TRUE(guest.runUntil([&] { return guest.terminal.printed().size() >= 2; }));
  for (int i = 0; i < 20; ++i) guest.frame();
  EXPECT_EQ(guest.terminal.printed(), (std::vector<std::string>{"hi", "guest?"}));

  guest.tap(kEscape);
  EXPECT_EQ(guest.screen.state(), CConnectScreen::kLeave);
  EXPECT_EQ(guest.screen.leaveScreen(), 1) << "talking was reached: music select is next";
  EXPECT_FALSE(guest.process.isConnected()) << "leaving the talk closed the connection";
  ASSERT_TRUE(host.runUntil([&] { return host.screen.state() == CConnectScreen::kLeave; }))
      << "the host sees the guest go";
}

// The host's first talk is left with Esc: its peer's socket is closed, and the next HOST waits anew instead of going
// back to the old peer. That wait ends neither on a guest that is already gone nor on anything but a guest still
// there, whose talk then works.
TEST_F(ConnectScreens, LeavingATalkClosesItsConnectionAndTheNextHostWaitsForAGuestThatIsStillThere) {
  MatchingServerProcess server;
  useServer(server);
  Side host(fPort);
  LoopbackPeer first = talkToRawGuest(host);
  host.tap(kEscape);
  EXPECT_EQ(host.screen.leaveScreen(), 1);
  EXPECT_TRUE(first.endedByFarSide()) << "the old peer's socket was closed";

  host.screen.enterScreen();
  host.tap(kEnter);  // HOST is still chosen
  EXPECT_EQ(host.screen.state(), CConnectScreen::kWaitGuest) << "a new wait";
  for (const bool reset : {true, false}) {
    LoopbackPeer gone = LoopbackPeer::connectTo(fPort);
    reset ? gone.reset() : gone.close();
    for (int i = 0; i < 50; ++i) host.frame();
    EXPECT_EQ(host.screen.state(), CConnectScreen::kWaitGuest) << "a guest that has gone ends no wait";
  }
  LoopbackPeer second = LoopbackPeer::connectTo(fPort);
  ASSERT_TRUE(host.runUntil([&] { return host.screen.state() == CConnectScreen::kTalk; }));
  host.say("welcome back");
  std::string payload;
  ASSERT_TRUE(second.receiveFrame(payload, kMaxFramePayload));
  EXPECT_EQ(payload, std::string("welcome back\0", 13));
}

// The peer's last line and its close arrive while the host's frame is under way, after the frame's read: the next
// frame still shows it, and only then leaves. Leaving empties the on-screen log.
TEST_F(ConnectScreens, TheLineAPeerSendsRightBeforeItGoesIsShownAndLeavingTheScreenEmptiesTheLog) {
  MatchingServerProcess server;
  useServer(server);
  Side host(fPort);
  LoopbackPeer guest = talkToRawGuest(host);
  host.terminal.afterNextPrint([&] {
    EXPECT_TRUE(guest.sendAll(std::string("\4\0\0\0bye\0", 8)));
    guest.close();
    for (int i = 0; i < 5000 && host.process.isConnected(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  ASSERT_TRUE(guest.sendAll(std::string("\6\0\0\0hello\0", 10)));
  ASSERT_TRUE(host.runUntil([&] { return host.screen.state() == CConnectScreen::kLeave; }));
  EXPECT_EQ(host.terminal.shown(), (std::vector<std::string>{"hello", "bye"}));
  EXPECT_EQ(host.screen.leaveScreen(), 1);
  EXPECT_TRUE(host.terminal.shown().empty());
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_LT(log.find("received \"bye\""), log.find("the peer left.\n")) << log;
}

// Keys typed while the host waits, and a line an earlier screen left in the on-screen log, are gone when the talk
// starts; a line typed in Japanese goes out in the system code page, every character of it once, doubled ones too,
// though the screen reads the whole line in one frame; and a line typed after Enter, before the screen read either,
// is a line of its own.
TEST_F(ConnectScreens, OnlyWhatIsTypedInTheTalkIsSentWholeJapaneseAndDoublesIncludedLineByLine) {
  MatchingServerProcess server;
  useServer(server);
  Side host(fPort);
  startHosting(host);
  host.terminal.type("typed ahead");
  host.terminal.printLine("left over");
  for (int i = 0; i < 5; ++i) host.frame();
  LoopbackPeer guest = LoopbackPeer::connectTo(fPort);
  ASSERT_TRUE(host.runUntil([&] { return host.screen.state() == CConnectScreen::kTalk; }));
  host.frame();
  EXPECT_TRUE(host.terminal.shown().empty());

  // "ii yo, konnichiwa" in kana, half-width katakana "a" twice, then doubled letters and digits.
  const std::string japanese =
      "\x82\xA2\x82\xA2\x82\xE6\x81\x41\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\xB1\xB1 bookkeeper 1122";
  host.terminal.type(japanese + "\rsecond");
  host.terminal.hold(28);
  host.frame();
  host.terminal.release(28);
  // The layer may carry both lines in one frame.
  const std::string expected = japanese + '\0' + "second" + '\0';
  std::string received;
  for (std::string payload; received.size() < expected.size() && guest.receiveFrame(payload, kMaxFramePayload);) {
    received += payload;
  }
  EXPECT_EQ(received, expected);
}

TEST_F(ConnectScreens, ATypedLineOfAThousandCharactersReachesThePeerWholeInOneFrame) {
  MatchingServerProcess server;
  useServer(server);
  Side host(fPort);
  LoopbackPeer guest = talkToRawGuest(host);
  std::string line;
  for (int i = 0; i < 1000; ++i) line += static_cast<char>('!' + i % 94);
  host.say(line);
  std::string payload;
  ASSERT_TRUE(guest.receiveFrame(payload, kMaxFramePayload));
  EXPECT_EQ(payload, line + '\0');
}

// A million one-byte frames are a million empty lines: the screen still prints each, but the log takes a bounded
// part of them, the talk's end included.
TEST_F(ConnectScreens, AMillionOneByteFramesGrowTheLogByABoundedAmount) {
  constexpr std::size_t kFrames = 1000000;
  MatchingServerProcess server;
  useServer(server);
  Side host(fPort);
  LoopbackPeer guest = talkToRawGuest(host);
  const auto logSize = [] { return std::filesystem::file_size("DEBUGLOG.txt"); };
  const std::uintmax_t before = logSize();

  std::string flood;
  flood.reserve(5 * kFrames);
  for (std::size_t i = 0; i < kFrames; ++i) flood.append("\1\0\0\0\0", 5);
  bool sent = false;
  std::thread sender([&] { sent = guest.sendAll(flood); });
  // Frames back to back, as a busy game runs them.
  for (int frame = 0; frame < 100000 && host.terminal.printed().size() < kFrames; ++frame) host.screen.runFrame();
  const bool shown = host.terminal.printed().size() >= kFrames;
  sender.join();
  ASSERT_TRUE(sent && shown) << host.terminal.printed().size();
  EXPECT_EQ(host.terminal.printed().size(), kFrames);
  host.tap(kEscape);
  host.screen.leaveScreen();

  const std::uintmax_t grown = logSize() - before;
  RecordProperty("log_growth_bytes", std::to_string(grown));
  EXPECT_LE(grown, (ReceivedLineLog::kEntriesPerTalk + 2) * 200) << "the log grew by " << grown << " bytes";
  const std::string written = ScopedWorkingFolder::read("DEBUGLOG.txt");
  std::size_t logged = 0;
  for (std::size_t at = written.find("received \"\"\n"); at != std::string::npos;
       at = written.find("received \"\"\n", at + 1)) {
    ++logged;
  }
  EXPECT_NE(written.find("network::CConnectScreen::execute: " + std::to_string(kFrames - logged) +
                         " received lines were not logged\n"),
            std::string::npos)
      << written.substr(written.size() - std::min<std::size_t>(written.size(), 2000));
}

TEST_F(ConnectScreens, AGuestCannotReachAHostThatStoppedWaitingAndTheListCursorWraps) {
  ScopedWorkingFolder::write("fixed.txt", "16909060<>aa<>bb\n33686018<>cc<>dd\n");
  MatchingServerProcess listed({"--fixed-list", (fFolder.path() / "fixed.txt").string()});
  useServer(listed);
  Side host(fPort);
  Side guest(fPort);
  startHosting(host);
  host.tap(kEscape);
  EXPECT_EQ(host.screen.state(), CConnectScreen::kChoose);
  EXPECT_EQ(host.screen.leaveScreen(), 0) << "left from the choice: the title is next";

  openList(guest);
  ASSERT_EQ(guest.screen.hosts().size(), 3u);
  guest.tap(kUp);  // from the first entry to the last: the host that stopped
  EXPECT_EQ(address(guest.screen.hosts()[2]), "127.0.0.1");
  guest.tap(kEnter);
  EXPECT_EQ(guest.screen.state(), CConnectScreen::kHostList) << "refused: back to the list, fetched again";
  EXPECT_FALSE(guest.process.isConnected());
  guest.tap(kUp);
  guest.tap(kDown);
  guest.tap(kDown);  // from the last entry to the first
  guest.terminal.hold(kEnter);
  guest.frame();
  guest.terminal.release(kEnter);
  EXPECT_EQ(guest.screen.state(), CConnectScreen::kConnect);
}

TEST_F(ConnectScreens, EscLeavesOneStateAtATimeAndAnEmptyListTakesNoCursorOrEnter) {
  MatchingServerProcess server;
  useServer(server);
  Side guest(fPort);
  guest.terminal.hold(kEscape);  // still held from the screen before this visit
  guest.screen.enterScreen();
  for (int i = 0; i < 5; ++i) guest.frame();
  EXPECT_EQ(guest.screen.state(), CConnectScreen::kChoose);
  guest.terminal.release(kEscape);
  openList(guest);
  EXPECT_TRUE(guest.screen.hosts().empty());
  for (const int key : {kUp, kDown, kEnter}) guest.tap(key);
  EXPECT_EQ(guest.screen.state(), CConnectScreen::kHostList);

  guest.terminal.hold(kEscape);
  for (int i = 0; i < 5; ++i) guest.frame();
  EXPECT_EQ(guest.screen.state(), CConnectScreen::kChoose) << "one held Esc leaves the list only";
  guest.terminal.release(kEscape);
  guest.tap(kEscape);
  EXPECT_EQ(guest.screen.state(), CConnectScreen::kLeave);
  EXPECT_EQ(guest.screen.leaveScreen(), 0);
}

// The guest runs in a child process with its own network layer, says one line, waits for the answer and exits; the
// host notices it went and leaves the screen for music select.
TEST_F(ConnectScreens, AGuestThatGoesAwayIsNoticedByTheHost) {
  MatchingServerProcess server;
  useServer(server);
  terminateNetwork();  // the child starts from a layer without threads
  int hostWaiting[2];
  int guestDone[2];
  ASSERT_EQ(pipe(hostWaiting), 0);
  ASSERT_EQ(pipe(guestDone), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char ready = 0;
    if (read(hostWaiting[0], &ready, 1) != 1) _exit(2);
    Side guest(fPort);
    guest.tap(kEnter);
    guest.tap(kEnter);
    if (guest.screen.state() != CConnectScreen::kTalk) _exit(3);
    guest.say("bye");
    if (!guest.runUntil([&] { return !guest.terminal.printed().empty(); })) _exit(4);
    const std::string& answer = guest.terminal.printed().front();
    if (write(guestDone[1], answer.c_str(), answer.size()) != static_cast<ssize_t>(answer.size())) _exit(5);
    _exit(0);
  }
  Side host(fPort);
  startHosting(host);
  ASSERT_EQ(write(hostWaiting[1], "h", 1), 1);
  ASSERT_TRUE(host.runUntil([&] { return !host.terminal.printed().empty(); }));
  EXPECT_EQ(host.terminal.printed().front(), "bye");
  host.say("ciao");
  char answer[32] = {};
  EXPECT_GT(read(guestDone[0], answer, sizeof answer - 1), 0);
  EXPECT_STREQ(answer, "ciao");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  ASSERT_TRUE(host.runUntil([&] { return host.screen.state() == CConnectScreen::kLeave; }));
  EXPECT_EQ(host.screen.leaveScreen(), 1);
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("network::CConnectScreen::execute: the peer left.\n"),
            std::string::npos);
  for (const int end : {hostWaiting[0], hostWaiting[1], guestDone[0], guestDone[1]}) close(end);
}

}  // namespace
}  // namespace network
