// The real game binary as a child process in a working folder (the current one unless given), on a private X server,
// watched through its log "DEBUGLOG.txt". Killed at the end of the scope if it is still running.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/GameView.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

class GameProcess {
 public:
  static constexpr const char* kWindowTitle = "Vostel Karn";

  // `environment`: further NAME=value entries, such as the SDL sound driver the kit's sound is to use.
  GameProcess(const std::string& binary, const VirtualDisplay& display, const std::string& folder = ".",
              std::vector<std::string> environment = {})
      : fDisplay(display), fLogPath(folder + "/DEBUGLOG.txt") {
    // Under the sanitizers the game's own leak check would only report the X server's client libraries (dbus,
    // the GL driver SDL unloads at exit); leaks of our code are caught by the unit tests.
    environment.insert(environment.end(), {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11",
                                           "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    fPid = VirtualDisplay::spawn({"sh", "-c", "cd \"$0\" && exec \"$1\"", folder, binary}, environment);
  }
  ~GameProcess() {
    if (fPid > 0 && !fReaped) {
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return fPid > 0; }
  std::string log() const { return ScopedWorkingFolder::read(fLogPath); }
  pid_t pid() const { return fPid; }

  // The first of the texts that the log holds (searched from `from` on), or "" when the game ended first or
  // none appeared within about a minute (a hang guard only).
  std::string waitForLog(std::initializer_list<const char*> texts, std::size_t from = 0) {
    for (int poll = 0; poll < 3000; ++poll) {
      const std::string written = log();
      for (const char* text : texts) {
        if (written.size() > from && written.find(text, from) != std::string::npos) return text;
      }
      if (!fReaped && waitpid(fPid, &fStatus, WNOHANG) == fPid) fReaped = true;
      if (fReaped) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }
  bool waitForLog(const char* text) { return !waitForLog({text}).empty(); }

  // Input goes to this game's own window, found by its process id, so that two games can run on one display.
  bool pressKey(const std::string& key, int holdMs = 200) const { return fDisplay.pressKey(window(), key, holdMs); }
  bool type(const std::string& text, int delayMs = 150) const { return fDisplay.type(window(), text, delayMs); }
  bool holdKey(const std::string& key) const { return fDisplay.keyDown(window(), key); }
  bool releaseKey(const std::string& key) const { return fDisplay.keyUp(key); }
  bool holdButton(int x, int y) const { return fDisplay.buttonDown(window(), x, y); }
  bool movePointer(int x, int y) const { return fDisplay.movePointer(window(), x, y); }
  bool releaseButton() const { return fDisplay.buttonUp(); }
  bool moveWindow(int x, int y) const { return fDisplay.moveWindow(window(), x, y); }
  bool destroyWindow() const { return fDisplay.destroyWindow(window()); }
  // Where the game's field stands in its window and on the screen now; nothing when the window is not found.
  std::optional<GameView> view() const {
    std::string terms;
    for (const std::string& term : window()) terms += " \"" + term + "\"";
    return GameView::measure(fDisplay.name(), terms);
  }

  // Start-up may stop at explanations (no exclusive sound device, no touch panel) that wait for a key;
  // dismisses them until the log shows `reached`. False when it never gets there.
  bool continueUntil(const char* reached) {
    std::size_t seen = 0;
    for (int message = 0; message < 5; ++message) {
      std::string hit = waitForLog({reached, "ErrMes:"}, seen);
      if (hit.empty()) return false;
      if (hit == reached) return true;
      seen = log().find("ErrMes:", seen) + 1;
      if (!pressUntilLogGrows("space")) return false;  // a key no screen acts on
    }
    return false;
  }

  // A key pressed before the screen waits for it is not seen (the wait wants every key up first): presses again
  // until the log moves on.
  bool pressUntilLogGrows(const std::string& key) {
    std::size_t before = log().size();
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (!pressKey(key)) return false;
      for (int poll = 0; poll < 25; ++poll) {
        if (log().size() > before) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return false;
  }

  // Closes the window (SDL turns SIGTERM into its quit event) and returns the exit code (-1000: no normal exit).
  int closeWindowAndWait() {
    if (!fReaped) kill(fPid, SIGTERM);
    return waitForExit();
  }
  int waitForExit() {
    if (!fReaped) {
      waitpid(fPid, &fStatus, 0);
      fReaped = true;
    }
    return WIFEXITED(fStatus) ? WEXITSTATUS(fStatus) : -1000;
  }

 private:
  std::vector<std::string> window() const {
    return {"--all", "--onlyvisible", "--pid", std::to_string(fPid), "--name", kWindowTitle};
  }

  const VirtualDisplay& fDisplay;
  std::string fLogPath;
  pid_t fPid = -1;
  int fStatus = 0;
  bool fReaped = false;
};
