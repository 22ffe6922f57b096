// A private X server (Xvfb) for end-to-end tests, so that the real game can be driven by real key events
// (xdotool), which SDL's headless drivers cannot receive. Lives for the scope; every wait is bounded.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class VirtualDisplay {
 public:
  explicit VirtualDisplay(int width = 1000, int height = 1400) {
    for (int attempt = 0; attempt < 20 && !fReady; ++attempt) {
      fNumber = 100 + static_cast<int>((getpid() * 7 + attempt * 13) % 800);
      if (std::filesystem::exists(socketPath())) continue;
      std::string display = ":" + std::to_string(fNumber);
      const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
      std::vector<std::string> args = {"Xvfb", display, "-screen", "0", size, "-nolisten", "tcp"};
      fPid = spawn(args, {});
      for (int poll = 0; poll < 200 && fPid > 0; ++poll) {
        if (std::filesystem::exists(socketPath())) {
          fReady = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      if (!fReady) stop();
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
  // from the map, characters arrive as typed however fast. The map holds while a program is connected to the display.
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

  // The whole X screen as a PNG file, through xwd and netpbm.
  bool saveScreen(const std::filesystem::path& png) const {
    const std::string pipeline = "xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > '" + png.string() + "'";
    return runToEnd({"sh", "-c", pipeline}) && std::filesystem::file_size(png) > 0;
  }

  // The colours of the X screen's pixels in the rectangle, row by row, 8 bits a channel (xwd and netpbm); empty when
  // the screen cannot be read.
  using Rgb = std::array<int, 3>;
  std::vector<Rgb> pixels(int x, int y, int width, int height) const {
    const std::string pipeline = "xwd -display " + name() + " -root -silent | xwdtopnm 2>/dev/null | pnmcut -left " +
                                 std::to_string(x) + " -top " + std::to_string(y) + " -width " +
                                 std::to_string(width) + " -height " + std::to_string(height) + " | pnmnoraw";
    std::string plain;
    if (FILE* pipe = popen(pipeline.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) plain.append(buffer, got);
      pclose(pipe);
    }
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

  // Starts a program with this display and the extra environment entries.
  static pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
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
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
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

  std::filesystem::path socketPath() const { return "/tmp/.X11-unix/X" + std::to_string(fNumber); }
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
