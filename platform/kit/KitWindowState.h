// The SDL side of the kit, owned by the platform thread: the window, the presenter that shows the back buffer
// scaled to fit, and the mapping of window positions back to back-buffer pixels.
#pragma once

#include <atomic>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace raster {
class Surface;
}

namespace kit {

struct WindowSettings {
  std::string titleCp932 = "";
  int width = 640;
  int height = 480;
  bool windowed = true;
  bool resizable = false;
  int x = 0;
  int y = 0;
};

class KitWindowState {
 public:
  static KitWindowState& instance();

  // SDL video, the window, a renderer and the back buffer's texture; false on failure. The back buffer has the
  // settings' size, scaled down (keeping its aspect) to what the desktop can show, the window's frame included
  // when the window manager has told its size by the time the window is shown.
  bool open(const WindowSettings& settings);
  // Platform thread, on every pump until it has acted once: when the window manager has told the size of the frame
  // around the window (with some, seconds after it is shown), makes the window small enough, keeping its shape, that
  // the frame too fits in the desktop's usable area (the frame's corner stays at the usable corner, where the window
  // was asked for); a back buffer made before keeps its size and is shown scaled. True when it changed the window.
  bool fitFrameToDesktop();
  // Destroys the window, the renderer and the texture; a lost window's are only let go (see markLost).
  void close();
  bool isOpen() const { return fWindow != nullptr; }
  // Any thread: another program destroyed the window behind SDL's back. From now on nothing here touches it (no
  // present, resize or title), and close() leaves SDL's objects for it alone: destroying them would send requests
  // about the gone window and make the GL context current on it.
  void markLost() { fLost = true; }
  bool lost() const { return fLost.load(); }
  // Whether SDL still holds the objects of a lost window, which its teardown (SDL_Quit) would destroy.
  bool keepsLostWindow() const { return fKeepsLostWindow; }
  int bufferWidth() const { return fBufferWidth; }
  int bufferHeight() const { return fBufferHeight; }
  // SDL's id of the window (0 while none is open); its events carry it.
  unsigned int windowId() const;
  void present(const raster::Surface& frame);
  // Maps a window position (pixels) to back-buffer pixels through the letterbox.
  void windowToBackBuffer(double wx, double wy, double* bx, double* by) const;
  void setTitle(const std::string& cp932Title);

 private:
  KitWindowState() = default;
  void updateViewport();

  SDL_Window* fWindow = nullptr;
  SDL_Renderer* fRenderer = nullptr;
  SDL_Texture* fTexture = nullptr;
  int fBufferWidth = 0;
  int fBufferHeight = 0;
  bool fFrameFitted = false;
  std::atomic<bool> fLost{false};
  bool fKeepsLostWindow = false;
  // Letterbox rectangle of the back buffer inside the window, in window pixels.
  double fViewX = 0, fViewY = 0, fViewW = 1, fViewH = 1;
};

}  // namespace kit
