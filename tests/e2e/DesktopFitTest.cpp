// The real game on a desktop with a window manager (openbox), which puts a frame with a title bar around the window:
// the whole window, frame included, lies inside the screen, so every part of the field is visible, for the default
// portrait setting on a 1080p screen and for a full-HD portrait setting on a 1280 x 1440 screen. A screenshot of the
// 1080p desktop is kept in the build tree.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

// The number after `label` in xwininfo's report ("Width: 607"); -1 when missing.
long field(const std::string& report, const std::string& label, int base = 10) {
  const std::size_t at = report.find(label);
  if (at == std::string::npos) return -1;
  return std::strtol(report.c_str() + at + label.size(), nullptr, base);
}

struct Geometry {
  long x = 0, y = 0, width = 0, height = 0;
};

std::optional<Geometry> geometryOf(const VirtualDisplay& display, long window) {
  const std::string report = display.output("xwininfo -id " + std::to_string(window));
  Geometry g{field(report, "Absolute upper-left X:"), field(report, "Absolute upper-left Y:"),
             field(report, "Width:"), field(report, "Height:")};
  if (g.width <= 0 || g.height <= 0) return std::nullopt;
  return g;
}

// The game's own window and the outermost window around it (the frame the window manager draws, with its title
// bar), found through xdotool and xwininfo's tree.
struct GameWindow {
  Geometry client;
  Geometry frame;
};

std::optional<GameWindow> gameWindow(const VirtualDisplay& display, const GameProcess& game) {
  const std::string found = display.output("xdotool search --onlyvisible --pid " + std::to_string(game.pid()) +
                                           " --name '" + std::string(GameProcess::kWindowTitle) + "'");
  long window = std::strtol(found.c_str(), nullptr, 10);
  if (window <= 0) return std::nullopt;
  const std::optional<Geometry> client = geometryOf(display, window);
  for (int depth = 0; depth < 8 && client; ++depth) {
    const std::string tree = display.output("xwininfo -children -id " + std::to_string(window));
    const long root = field(tree, "Root window id: ", 16);
    const long parent = field(tree, "Parent window id: ", 16);
    if (parent <= 0 || root <= 0) return std::nullopt;
    if (parent == root) {
      const std::optional<Geometry> frame = geometryOf(display, window);
      if (!frame) return std::nullopt;
      return GameWindow{*client, *frame};
    }
    window = parent;
  }
  return std::nullopt;
}

bool inside(const Geometry& g, int screenWidth, int screenHeight) {
  return g.x >= 0 && g.y >= 0 && g.x + g.width <= screenWidth && g.y + g.height <= screenHeight;
}

std::string describe(const Geometry& g) {
  std::ostringstream text;
  text << g.width << " x " << g.height << " at " << g.x << ", " << g.y;
  return text.str();
}

// openbox on the display for the scope, once it manages windows.
class WindowManager {
 public:
  explicit WindowManager(const VirtualDisplay& display) {
    fPid = VirtualDisplay::spawn({"openbox"}, {"DISPLAY=" + display.name()});
    for (int poll = 0; poll < 500 && fPid > 0 && !fReady; ++poll) {
      fReady = display.output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
      if (!fReady) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~WindowManager() {
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
    }
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool ready() const { return fReady; }

 private:
  pid_t fPid = -1;
  bool fReady = false;
};

void copyAssets() {
  const std::filesystem::path shipped = VK_GAME_FOLDER;
  for (const char* assets : {"vostel", "sound"}) {
    std::filesystem::copy(shipped / assets, assets, std::filesystem::copy_options::recursive);
  }
}

TEST(DesktopFitTest, TheWholeWindowWithItsFrameIsOnAScreenWithAWindowManager) {
  const struct {
    const char* name;
    int screenWidth, screenHeight;
    const char* settings;  // "set.ini", or nullptr for the defaults (720 x 1280)
    double aspect;         // of the field: width / height
    const char* screenshot;
  } cases[] = {
      {"the default setting on a 1080p desktop", 1920, 1080, nullptr, 720.0 / 1280, "desktop_fit_1080p_x11.png"},
      {"a full-HD portrait setting on a 1280 x 1440 desktop", 1280, 1440,
       "DISPLAY_WIDTH 1080\r\nDISPLAY_HEIGHT 1920\r\n", 1080.0 / 1920, "desktop_fit_1280x1440_x11.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualDisplay display(c.screenWidth, c.screenHeight);
    ASSERT_TRUE(display.ready()) << "Xvfb did not start";
    WindowManager manager(display);
    ASSERT_TRUE(manager.ready()) << "openbox did not start";
    ScopedWorkingFolder folder;
    copyAssets();
    if (c.settings != nullptr) ScopedWorkingFolder::write("set.ini", c.settings);
    GameProcess game(VK_GAME_BINARY, display);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << game.log();

    // The window manager may tell the frame's size only a while after the window is shown; the game fits the
    // window then. The deadline is a hang guard.
    std::optional<GameWindow> window;
    for (int poll = 0; poll < 100; ++poll) {
      window = gameWindow(display, game);
      if (window && window->frame.height > window->client.height &&
          inside(window->frame, c.screenWidth, c.screenHeight)) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(window.has_value()) << "the game's window was not found";
    EXPECT_GT(window->frame.height, window->client.height) << "no frame: " << describe(window->frame);
    EXPECT_TRUE(inside(window->frame, c.screenWidth, c.screenHeight))
        << "frame " << describe(window->frame) << ", window " << describe(window->client);
    EXPECT_NEAR(static_cast<double>(window->client.width) / window->client.height, c.aspect, 0.005)
        << describe(window->client);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a frame presented at the new size
    EXPECT_TRUE(display.saveScreen(std::filesystem::path(VK_SHOT_FOLDER) / c.screenshot));
    EXPECT_EQ(game.closeWindowAndWait(), 0);
  }
}

}  // namespace
