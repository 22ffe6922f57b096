// A private X server (Xvfb) for end-to-end tests, so that the real game can be driven by real key events
// (xdotool), which SDL's headless drivers cannot receive. The server is the test's own for the scope: it picks a
// display number no other server holds and tells it once it listens, so two tests (or another program's server)
// never share one; it never resets, so what a test sets on it (keys added to the map) stays while it lives. Every
// wait is bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/CommandOutput.h"

extern char** environ;

class VirtualDisplay {
 public:
  explicit VirtualDisplay(int width = 1000, int height = 1400) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    // The server takes the first display number whose sockets it can make its own (one another server listens on
    // is passed over) and writes it to `ready` once it accepts connections. Without -noreset it would start anew,
    // its keyboard map and settings lost, each time its last client leaves.
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    fPid = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-noreset", "-screen", "0", size, "-nolisten", "tcp"},
                 {}, ready[1]);
    close(ready[1]);
    const std::string number = readLine(ready[0]);
    close(ready[0]);
    if (fPid > 0 && !number.empty()) {
      fNumber = std::stoi(number);
      fReady = true;
    } else {
      stop();
    }
  }
  ~VirtualDisplay() { stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ready() const { return fReady; }
  std::string name() const { return ":" + std::to_string(fNumber); }

  // The window that xdotool's search terms find: {"--name", title} or {"--pid", id}.
  using Window = std::vector<std::string>;

  // Holds a key down in the window titled `title` for 200 ms, as a person would; X key names ("Escape").
  bool pressKey(const std::string& title, const std::string& key) const { return pressKey({"--name", title}, key); }
  bool pressKey(const Window& window, const std::string& key, int holdMs = 200) const {
    return onWindow(window, {"windowfocus", "--sync", "keydown", key, "sleep", seconds(holdMs), "keyup", key});
  }
  // A key or the left button held down until released. A game that reads the input state once a frame sees a held
  // input however slowly its frames come, where a short press can begin and end between two of its frames. The
  // releases go to whichever window has the focus, so they work after the game has ended.
  bool keyDown(const Window& window, const std::string& key) const {
    return onWindow(window, {"windowfocus", "--sync", "keydown", key});
  }
  bool keyUp(const std::string& key) const { return runToEnd({"xdotool", "keyup", key}); }
  bool buttonDown(const Window& window, int x, int y) const {
    return onWindow(window, {"windowfocus", "--sync", "mousemove", "--window", "%1", std::to_string(x),
                             std::to_string(y), "mousedown", "1"});
  }
  // Moves the pointer to (x, y) of the window, in window pixels; a held button stays down.
  bool movePointer(const Window& window, int x, int y) const {
    return onWindow(window, {"mousemove", "--sync", "--window", "%1", std::to_string(x), std::to_string(y)});
  }
  bool buttonUp() const { return runToEnd({"xdotool", "mouseup", "1"}); }
  // Types the text (UTF-8) into the window, one key after another, a key every `delayMs`, as a person would.
  bool type(const Window& window, const std::string& text, int delayMs = 150) const {
    return onWindow(window, {"windowfocus", "--sync", "type", "--delay", std::to_string(delayMs), text});
  }
  // Puts each character, named as X names it ("U3044" for U+3044), on a spare key of the keyboard map, as a keyboard
  // layout that has it does. xdotool types a character missing from the map by putting it on a spare key only while
  // it presses the key, so a program that looks the key up a few milliseconds late reads another character or none;
  // from the map, characters arrive as typed however fast. The map holds as long as the display.
  bool addKeys(const std::vector<std::string>& keysyms) const {
    std::vector<std::string> args = {"xmodmap"};
    for (const std::string& keysym : keysyms) {
      args.push_back("-e");
      args.push_back("keycode any = " + keysym);
    }
    return runToEnd(args);
  }
  bool moveWindow(const Window& window, int x, int y) const {
    return onWindow(window, {"windowmove", "--sync", "%1", std::to_string(x), std::to_string(y)});
  }

  // Destroys the window behind its program's back, as a crashed window manager or a desktop tool may: the program
  // gets no close request, only the news that the window is gone.
  bool destroyWindow(const Window& window) const { return onWindow(window, {"windowclose", "%1"}); }

  // What a shell command run on this display prints on its standard output (bounded by `timeout`).
  std::string output(const std::string& command) const {
    return commandOutput("DISPLAY=" + name() + " timeout 10 " + command + " 2>/dev/null");
  }

  // The whole X screen as a PNG file, through xwd and netpbm.
  bool saveScreen(const std::filesystem::path& png) const {
    const std::string pipeline = "xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > '" + png.string() + "'";
    return runToEnd({"sh", "-c", pipeline}) && std::filesystem::file_size(png) > 0;
  }

  // The colours of the X screen's pixels in the rectangle, row by row, 8 bits a channel (xwd and netpbm); empty when
  // the screen cannot be read.
  using Rgb = std::array<int, 3>;
  std::vector<Rgb> pixels(int x, int y, int width, int height) const {
    const std::string plain = output("xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left " + std::to_string(x) +
                                     " -top " + std::to_string(y) + " -width " + std::to_string(width) +
                                     " -height " + std::to_string(height) + " | pnmnoraw");
    // "P3 width height maximum" and the samples; xwdtopnm gives 16-bit samples for a 24-bit screen.
    std::istringstream text(plain);
    std::string magic;
    int columns = 0, rows = 0, maximum = 0;
    text >> magic >> columns >> rows >> maximum;
    if (magic != "P3" || columns != width || rows != height || maximum <= 0) return {};
    std::vector<Rgb> colours(static_cast<std::size_t>(width) * height);
    for (Rgb& colour : colours) {
      for (int& channel : colour) {
        if (!(text >> channel)) return {};
        channel = channel * 255 / maximum;
      }
    }
    return colours;
  }

  // Starts a program with the extra environment entries; `passedFd`, unless -1, stays open in it under its number.
  static pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                     int passedFd = -1) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The extra entries replace the inherited ones of the same name (a shell in between keeps only one of two).
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const std::string& extra : extraEnv) replaced = replaced || extra.rfind(name, 0) == 0;
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A descriptor duplicated onto itself loses its close-on-exec flag in the child only (glibc 2.29 and later).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (passedFd >= 0) posix_spawn_file_actions_adddup2(&actions, passedFd, passedFd);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
  }

 private:
  static std::string seconds(int milliseconds) {
    return std::to_string(milliseconds / 1000) + "." + std::to_string(milliseconds % 1000 / 100);
  }
  // xdotool's actions on the first window the search finds (it waits for one to appear).
  bool onWindow(const Window& window, const std::vector<std::string>& actions) const {
    std::vector<std::string> args = {"timeout", "20", "xdotool", "search", "--sync"};
    args.insert(args.end(), window.begin(), window.end());
    args.insert(args.end(), actions.begin(), actions.end());
    return runToEnd(args);
  }

  // Runs a program on this display to its end; true when it exited with 0.
  bool runToEnd(const std::vector<std::string>& args) const {
    pid_t pid = spawn(args, {"DISPLAY=" + name()});
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The first line the descriptor gives, or "" when it ends first or gives nothing for five minutes (a hang guard
  // only: on a busy machine the server's start has been seen to take half a minute, its GL driver pinning itself to
  // each processor in turn to learn the caches, and waiting for a processor that others hold).
  static std::string readLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (char c = 0; c != '\n';) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd readable{fd, POLLIN, 0};
      if (left.count() <= 0) return "";
      const int ready = poll(&readable, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || read(fd, &c, 1) != 1) return "";
      if (c != '\n') line += c;
    }
    return line;
  }
  void stop() {
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
    }
    fPid = -1;
  }

  int fNumber = 0;
  pid_t fPid = -1;
  bool fReady = false;
};
