// The web client against the version and matchmaking server of tools/ on loopback, and against broken servers: the
// request bytes of a version fetch, every way a fetch fails (no server configured, refused, silent, garbage, error
// status), registration with the login challenge, and the list grammar with odd lines and an oversized reply. A test
// name service gives names any addresses: one exchange deadline holds however many of them stay silent, and a window
// closed on the real kit ends an exchange at any of its waits.
#include "externalInterface/CAccessWebServer.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "externalInterface/HostLookup.h"
#include "externalInterface/WebClientLimits.h"
#include "externalInterface/WebDeadline.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/MatchingServerProcess.h"
#include "support/RawHttpPeer.h"
#include "support/ReservedPort.h"
#include "support/ScopedWorkingFolder.h"
#include "support/SilentPort.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"

namespace {

namespace fs = std::filesystem;

// The test name service: the name "silent.test" has twelve loopback addresses, 127.0.0.2 to 127.0.0.13, after a
// lookup of half a second; "stuck.test" gets no answer until the test lets it go; every other name is unknown.
struct TestNames {
  std::mutex mutex;
  std::condition_variable changed;
  bool stuckAsked = false;
  bool stuckReleased = false;
};
TestNames g_names;

int testNameService(const std::string& host, std::vector<std::uint32_t>& addresses) {
  if (host == "silent.test") {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int n = 2; n <= 13; ++n) addresses.push_back(SilentPort::loopbackAddress(n));
    return 0;
  }
  if (host == "stuck.test") {
    std::unique_lock lock(g_names.mutex);
    g_names.stuckAsked = true;
    g_names.changed.notify_all();
    g_names.changed.wait(lock, [] { return g_names.stuckReleased; });
  }
  return EAI_NONAME;
}

class WebClient : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    g_programValues = ProgramValues{};
    g_programValues.matchingUser = MatchingServerProcess::kUser;
    g_programValues.matchingPassword = MatchingServerProcess::kPassword;
  }
  void TearDown() override {
    EXPECT_EQ(log().find("\n\n"), std::string::npos) << "every entry is one line\n" << log();
    g_programValues = ProgramValues{};
    setNameService(nullptr);
  }

  static std::string log() { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }
  // A server whose list starts with the given lines (UTF-8, as they travel).
  static std::vector<std::string> fixedListArgs(const std::string& lines) {
    ScopedWorkingFolder::write("fixed.txt", lines);
    return {"--fixed-list", (fs::current_path() / "fixed.txt").string()};
  }
  static std::string address(const BattleTarget& entry) {
    return std::to_string(entry.address[0]) + "." + std::to_string(entry.address[1]) + "." +
           std::to_string(entry.address[2]) + "." + std::to_string(entry.address[3]);
  }

  ScopedWorkingFolder fFolder;
  CAccessWebServer& fClient = CAccessWebServer::getInstance();
};

TEST_F(WebClient, AVersionFileIsFetchedWithAPlainHttp10GetAndComesBackWhole) {
  const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n0.10.6";
  RawHttpPeer server(answer);
  g_programValues.versionServerHost = server.hostAndPort();
  std::string text = "old";
  ASSERT_TRUE(fClient.getFile(text, "ver.txt"));
  EXPECT_EQ(text, answer);
  EXPECT_EQ(server.request(),
            "GET /qdn/VostelKarn/ver.txt HTTP/1.0\r\nHost: " + server.hostAndPort() + "\r\n\r\n");
}

TEST_F(WebClient, AVersionFetchThatCannotSucceedGivesFalseAnEmptyTextAndOneLogLine) {
  const ReservedPort refusing;
  RawHttpPeer silent;
  RawHttpPeer garbage(std::string("\x7f\x01garbage without a status line\n", 32));
  RawHttpPeer errorPage("HTTP/1.0 500 Internal Server Error\r\n\r\n<html>0.99.9</html>\n0.99.9");
  RawHttpPeer withNul(std::string("\0HTTP/1.0 200 OK\r\n\r\n0.10.6", 26));
  struct Case {
    const char* what;
    std::string host;
    const char* logged;
  } cases[] = {
      {"no server configured", "", "VERSION_SERVER is not set in program.ini: ver.txt skipped\n"},
      {"a port that is no number", "127.0.0.1:http", "VERSION_SERVER in program.ini is not host or host:port"},
      {"nobody listens", "127.0.0.1:" + std::to_string(refusing.port()), "connect : 111\n"},
      {"a name that does not resolve", "no-such-host.invalid", "host not found : no-such-host.invalid\n"},
      {"a server that never answers", silent.hostAndPort(), "recv : 110\n"},
      {"garbage", garbage.hostAndPort(), "ver.txt: the version server answered with status 0\n"},
      {"an error page", errorPage.hostAndPort(), "ver.txt: the version server answered with status 500\n"},
      {"a NUL before the status line", withNul.hostAndPort(), "ver.txt: the version server answered with status 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restartDebugLog();
    g_programValues.versionServerHost = c.host;
    std::string text = "old";
    EXPECT_FALSE(fClient.getFile(text, "ver.txt"));
    EXPECT_EQ(text, "");
    const std::string written = log();
    EXPECT_NE(written.find(c.logged), std::string::npos) << written;
  }
}

// The lookup's half second and every connection attempt share one deadline: twelve silent addresses cost no more
// than a server that answers nothing (3 s, with 2 s to spare on a loaded machine: still well below the 6 s of two
// deadlines), and the exchange ends timed out, not cut short by anything else.
TEST_F(WebClient, ANameWithTwelveSilentAddressesCostsOneExchangeDeadline) {
  SilentPort silent;
  setNameService(&testNameService);
  g_programValues.versionServerHost = "silent.test:" + std::to_string(silent.port());
  std::string text = "old";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(fClient.getFile(text, "ver.txt"));
  const long long tookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(tookMs, kWebExchangeMs + 2000);
  EXPECT_EQ(text, "");
  const std::string written = log();
  EXPECT_NE(written.find("connect : 110\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("given up"), std::string::npos) << written;
}

TEST_F(WebClient, RegistrationAnswersTheLoginChallengeAndTheServerListsTheHostWithItsTexts) {
  MatchingServerProcess server;
  ASSERT_TRUE(server.ready());
  g_programValues.matchingServerHost = server.hostAndPort();
  ASSERT_TRUE(fClient.registBattleTarget()) << log();
  const std::vector<std::string> requests = server.requests(2);
  EXPECT_EQ(requests, (std::vector<std::string>{"POST /voskarn/battle/battleTarget.php 401",
                                                "POST /voskarn/battle/battleTarget.php 200"}))
      << "the login goes out as the answer to the server's challenge";

  std::vector<BattleTarget> list;
  ASSERT_TRUE(fClient.getBattleTargetList(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(address(list[0]), "127.0.0.1");
  EXPECT_EQ(list[0].name, "aてすｔt");
  EXPECT_EQ(list[0].location, "神奈川");
  const std::string written = log();
  EXPECT_NE(written.find("RET=OK\n"), std::string::npos) << written;
  EXPECT_EQ(written.find(MatchingServerProcess::kPassword), std::string::npos) << written;
}

TEST_F(WebClient, RegistrationFailsOnARefusalReplyAWrongLoginAnErrorStatusAndWithoutAServer) {
  MatchingServerProcess full({"--max-hosts", "0"});
  MatchingServerProcess strict;
  ASSERT_TRUE(full.ready() && strict.ready());
  g_programValues.matchingServerHost = full.hostAndPort();
  EXPECT_FALSE(fClient.registBattleTarget()) << "the server answered RET=FAL";

  g_programValues.matchingServerHost = strict.hostAndPort();
  g_programValues.matchingPassword = "wrongpass00";
  EXPECT_FALSE(fClient.registBattleTarget());
  EXPECT_EQ(strict.requests(2).size(), 2u) << "one challenge, one answer, no further resend";
  EXPECT_NE(log().find("the matchmaking server answered with status 401"), std::string::npos) << log();

  g_programValues.matchingPassword = MatchingServerProcess::kPassword;
  std::string reply = "kept";
  EXPECT_FALSE(fClient.postForm(reply, "battle/nothing.php", "TYPE=GET"));
  EXPECT_EQ(reply, "kept");
  EXPECT_NE(log().find("the matchmaking server answered with status 404"), std::string::npos) << log();

  g_programValues.matchingServerHost = "";
  std::vector<BattleTarget> list(1);
  EXPECT_FALSE(fClient.getBattleTargetList(list));
  EXPECT_TRUE(list.empty());
  EXPECT_NE(log().find("MATCHING_SERVER is not set in program.ini: battle/battleTarget.php skipped\n"),
            std::string::npos);
}

TEST_F(WebClient, TheListKeepsWellFormedLinesInOrderDecodesEveryAddressAndLogsOnlyTheCount) {
  MatchingServerProcess server(fixedListArgs(
      "16909060<>aa<>bb\n"
      "\n"
      "3232235777<>two<>fields<>four\n"
      "167772161<>only two\n"
      "-1062731519<>signed<>\xe6\x9d\xb1\xe4\xba\xac\n"  // UTF-8 on the wire
      "3232235777<>unsigned<>crlf\r\n"
      "no number<>zero<>zz\n"));
  ASSERT_TRUE(server.ready());
  g_programValues.matchingServerHost = server.hostAndPort();
  std::vector<BattleTarget> list;
  ASSERT_TRUE(fClient.getBattleTargetList(list));
  struct Expected {
    const char* address;
    const char* name;
    const char* location;
  } expected[] = {
      {"1.2.3.4", "aa", "bb"},
      {"192.168.1.1", "signed", "東京"},
      {"192.168.1.1", "unsigned", "crlf\r"},
      {"0.0.0.0", "zero", "zz"},
  };
  ASSERT_EQ(list.size(), std::size(expected));
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(address(list[i]), expected[i].address) << i;
    EXPECT_EQ(list[i].name, expected[i].name) << i;
    EXPECT_EQ(list[i].location, expected[i].location) << i;
  }
  const std::string written = log();
  EXPECT_NE(written.find("4 entries in the matchmaking list"), std::string::npos) << written;
  for (const char* secret : {"16909060", "3232235777", "-1062731519"}) {
    EXPECT_EQ(written.find(secret), std::string::npos) << written;
  }
}

TEST_F(WebClient, AnOversizedListIsCutToItsWholeLines) {
  std::string lines;
  std::size_t sent = 0;
  for (; lines.size() < 3 * 64 * 1024; ++sent) {
    lines += std::to_string(16909060 + sent) + "<>host" + std::to_string(sent) + "<>x\n";
  }
  MatchingServerProcess server(fixedListArgs(lines));
  ASSERT_TRUE(server.ready());
  g_programValues.matchingServerHost = server.hostAndPort();
  std::vector<BattleTarget> list;
  ASSERT_TRUE(fClient.getBattleTargetList(list));
  ASSERT_GT(list.size(), 1000u);
  EXPECT_LT(list.size(), sent / 2);
  for (std::size_t i = 0; i < list.size(); ++i) {
    ASSERT_EQ(list[i].name, "host" + std::to_string(i));
    ASSERT_EQ(list[i].location, "x");
  }
  EXPECT_NE(log().find("reply cut at 65536 bytes\n"), std::string::npos);
}

// The kit opened headless for each case, so its window can be closed while an exchange waits, from another thread,
// as the platform thread closes it when the user does.
class WebClientClosing : public WebClient {
 protected:
  // The window closes once the exchange waits (`exchangeWaits` returns, true), or after its time-out in any case.
  void closeWindowOnceItWaits(std::function<bool()> exchangeWaits) {
    ASSERT_EQ(SetGraphMode(64, 48, 32, 60), 0);
    ASSERT_EQ(DxLib_Init(), 0);
    fCloser = std::thread([exchangeWaits = std::move(exchangeWaits)] {
      EXPECT_TRUE(exchangeWaits()) << "the exchange never came to its wait";
      KitTestCloseWindow();
    });
  }
  void endCase() {
    fCloser.join();
    ShutdownKit();
    KitTestReopenWindow();
    std::lock_guard lock(g_names.mutex);
    g_names.stuckReleased = true;
    g_names.changed.notify_all();
  }
  static bool awaitStuckLookup() {
    std::unique_lock lock(g_names.mutex);
    return g_names.changed.wait_for(lock, std::chrono::milliseconds(kWaitLimitMs), [] { return g_names.stuckAsked; });
  }
  // Far beyond the exchange's own deadline: a wait that never comes is a failure, not a hang.
  static constexpr int kWaitLimitMs = 20'000;
  std::thread fCloser;
};

TEST_F(WebClientClosing, AWindowClosedDuringAnExchangeEndsItAndTheLogSaysWhy) {
  setNameService(&testNameService);
  RawHttpPeer silentVersions;
  RawHttpPeer silentMatching;
  std::vector<BattleTarget> list;
  std::string text;
  struct Case {
    const char* what;
    std::function<bool()> exchange;
    std::function<bool()> exchangeWaits;
    const char* logged;
  } cases[] = {
      {"the start-up fetch from a silent server",
       [&] {
         g_programValues.versionServerHost = silentVersions.hostAndPort();
         return fClient.getFile(text, "ver.txt");
       },
       [&] { return silentVersions.awaitWaitingClient(kWaitLimitMs); },
       "ver.txt: given up, the window was closed\n"},
      {"the list request to a silent server",
       [&] {
         g_programValues.matchingServerHost = silentMatching.hostAndPort();
         return fClient.getBattleTargetList(list);
       },
       [&] { return silentMatching.awaitWaitingClient(kWaitLimitMs); },
       "battle/battleTarget.php: given up, the window was closed\n"},
      {"a lookup that never ends",
       [&] {
         g_programValues.versionServerHost = "stuck.test";
         return fClient.getFile(text, "comment.txt");
       },
       &awaitStuckLookup,
       "comment.txt: given up, the window was closed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restartDebugLog();
    {
      std::lock_guard lock(g_names.mutex);
      g_names.stuckAsked = false;
      g_names.stuckReleased = false;
    }
    closeWindowOnceItWaits(c.exchangeWaits);
    EXPECT_FALSE(c.exchange());
    endCase();
    const std::string written = log();
    EXPECT_NE(written.find(c.logged), std::string::npos) << written;
  }
}

// A deadline that passed between the last look at it and the transfer still limits libcurl, which reads a time-out
// of 0 as none at all.
TEST(WebClientTexts, LibcurlAlwaysGetsATimeLimit) {
  struct Case {
    int remainingMs;
    long curlMs;
  } cases[] = {{3000, 3000}, {2, 2}, {1, 1}, {0, 1}, {-40, 1}};
  for (const Case& c : cases) EXPECT_EQ(WebDeadline::curlTimeoutMs(c.remainingMs), c.curlMs) << c.remainingMs;
}

TEST(WebClientTexts, UrlEncodingAndReplyCheck) {
  EXPECT_EQ(CAccessWebServer::urlEncode("a b~c-d.e_f"), "a%20b~c-d.e_f");
  EXPECT_EQ(CAccessWebServer::urlEncode("神"), "%e7%a5%9e");
  EXPECT_EQ(CAccessWebServer::urlEncode("&=%+"), "%26%3d%25%2b");
  struct Case {
    const char* reply;
    bool success;
  } cases[] = {{"RET=FAL", false},      {"x\nRET=FALSE\n", false}, {"RET=FA", true},
               {"RET=OK RET=FAL", true}, {"no verdict", true},      {"", true}};
  for (const Case& c : cases) EXPECT_EQ(CAccessWebServer::checkReply(c.reply), c.success) << c.reply;
}

}  // namespace
