// The version and matchmaking server of tools/matchingServer as a child process on a free loopback port, for the
// tests of the web client, the network screen and the end-to-end runs. Stopped at the end of the scope.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class MatchingServerProcess {
 public:
  static constexpr const char* kUser = "vostel_karn";
  static constexpr const char* kPassword = "t3stlogin42";

  // extraArgs go to the server as they are ("--files", folder, "--max-hosts", "0", ...).
  explicit MatchingServerProcess(const std::vector<std::string>& extraArgs = {}) {
    std::vector<std::string> args = {"python3", VK_MATCHING_SERVER, "--bind", "127.0.0.1", "--port", "0",
                                     "--user", kUser, "--password", kPassword};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&fPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    fOutput = out[0];
    const std::string first = nextLine(30000);
    const std::size_t colon = first.rfind(':');
    if (first.rfind("listening on ", 0) == 0 && colon != std::string::npos) fPort = std::stoi(first.substr(colon + 1));
  }
  ~MatchingServerProcess() {
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
    }
    if (fOutput >= 0) ::close(fOutput);
  }
  MatchingServerProcess(const MatchingServerProcess&) = delete;
  MatchingServerProcess& operator=(const MatchingServerProcess&) = delete;

  bool ready() const { return fPort > 0; }
  int port() const { return fPort; }
  // The server as "program.ini" names it.
  std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(fPort); }

  // The request lines the server printed so far ("POST /voskarn/battle/battleTarget.php 401"), waiting up to
  // waitMs for at least `atLeast` of them.
  std::vector<std::string> requests(std::size_t atLeast = 0, int waitMs = 5000) {
    for (;;) {
      const std::string line = nextLine(fRequests.size() < atLeast ? waitMs : 0);
      if (line.empty()) return fRequests;
      fRequests.push_back(line);
    }
  }

 private:
  // The next line of the server's output without its line feed; "" when none came within waitMs.
  std::string nextLine(int waitMs) {
    for (;;) {
      const std::size_t end = fPending.find('\n');
      if (end != std::string::npos) {
        std::string line = fPending.substr(0, end);
        fPending.erase(0, end + 1);
        return line;
      }
      pollfd entry{fOutput, POLLIN, 0};
      if (fOutput < 0 || ::poll(&entry, 1, waitMs) <= 0) return "";
      char buffer[512];
      const ssize_t got = ::read(fOutput, buffer, sizeof buffer);
      if (got <= 0) return "";
      fPending.append(buffer, static_cast<std::size_t>(got));
    }
  }

  pid_t fPid = -1;
  int fOutput = -1;
  int fPort = 0;
  std::string fPending;
  std::vector<std::string> fRequests;
};
