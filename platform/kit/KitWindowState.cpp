#include "platform/kit/KitWindowState.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/codepage/CodePage.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/WindowFit.h"
#include "platform/kit/X11WindowWatch.h"
#include "platform/raster/Surface.h"

namespace kit {

KitWindowState& KitWindowState::instance() {
  static KitWindowState state;
  return state;
}

namespace {
bool isHeadless() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
}

// The part of the desktop a window may take: the whole display for full screen, else the usable area (panels and
// docks left out). False when there is no desktop (the headless drivers only pretend to have one) or its size
// cannot be known.
bool desktopArea(bool fullScreen, WindowRect* area) {
  if (isHeadless()) return false;
  SDL_Rect desktop;
  const int known = fullScreen ? SDL_GetDisplayBounds(0, &desktop) : SDL_GetDisplayUsableBounds(0, &desktop);
  if (known != 0 || desktop.w <= 0 || desktop.h <= 0) return false;
  *area = WindowRect{desktop.x, desktop.y, desktop.w, desktop.h};
  return true;
}
}  // namespace

bool KitWindowState::open(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    AppendKitErrorLog("SDL video: %s\n", SDL_GetError());
    return false;
  }
  // Nothing larger than the desktop can be shown: a larger back buffer would only cost memory (every window-sized
  // image and capture grows with it) to be scaled down again. The frame's size is not known before the window is
  // shown: this first fit leaves it out.
  WindowRect placed{settings.x, settings.y, settings.width, settings.height};
  WindowRect desktop;
  if (desktopArea(!settings.windowed, &desktop)) placed = fitFramedWindow(desktop, FrameBorders{}, placed);
  fBufferWidth = placed.width;
  fBufferHeight = placed.height;
  fFrameFitted = !settings.windowed || isHeadless();
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (!settings.windowed) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  std::string title = platform::cp932ToUtf8(settings.titleCp932);
  int x = settings.windowed ? placed.x : SDL_WINDOWPOS_UNDEFINED;
  int y = settings.windowed ? placed.y : SDL_WINDOWPOS_UNDEFINED;
  // Made for OpenGL from the start where there is a display: SDL would otherwise make the window again for an
  // OpenGL renderer, and the window manager would place the new one by the old one's inner corner, its frame then
  // reaching below the desktop by the frame's own top.
  if (!isHeadless()) {
    fWindow = SDL_CreateWindow(title.c_str(), x, y, placed.width, placed.height, flags | SDL_WINDOW_OPENGL);
  }
  if (fWindow == nullptr) fWindow = SDL_CreateWindow(title.c_str(), x, y, placed.width, placed.height, flags);
  if (fWindow == nullptr) {
    AppendKitErrorLog("SDL window: %s\n", SDL_GetError());
    return false;
  }
  fLost = false;
  X11WindowWatch::instance().watch(fWindow, [] { KitWindowState::instance().markLost(); });
  // Most window managers have told the frame's size by now; when one has, the back buffer takes the fitted size
  // too, so that nothing is scaled. A later answer only shrinks the window (fitFrameToDesktop, on a later pump).
  SDL_PumpEvents();
  if (fitFrameToDesktop()) SDL_GetWindowSize(fWindow, &fBufferWidth, &fBufferHeight);
  // Frames are drawn on the CPU; the renderer only scales them into the window. Headless, a GPU renderer would
  // only be a software GL stack doing the same work.
  if (!isHeadless()) fRenderer = SDL_CreateRenderer(fWindow, -1, SDL_RENDERER_ACCELERATED);
  if (fRenderer == nullptr) fRenderer = SDL_CreateRenderer(fWindow, -1, SDL_RENDERER_SOFTWARE);
  if (fRenderer != nullptr) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    fTexture = SDL_CreateTexture(fRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fBufferWidth,
                                 fBufferHeight);
  }
  if (fTexture == nullptr) {
    AppendKitErrorLog("SDL renderer: %s\n", SDL_GetError());
    close();
    return false;
  }
  updateViewport();
  return true;
}

bool KitWindowState::fitFrameToDesktop() {
  if (fWindow == nullptr || fFrameFitted || fLost) return false;
  if ((SDL_GetWindowFlags(fWindow) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return false;
  FrameBorders borders;
  if (SDL_GetWindowBordersSize(fWindow, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
    return false;
  }
  if (borders.top <= 0 && borders.left <= 0 && borders.bottom <= 0 && borders.right <= 0) return false;
  fFrameFitted = true;
  WindowRect desktop;
  if (!desktopArea(false, &desktop)) return false;
  WindowRect window;
  SDL_GetWindowSize(fWindow, &window.width, &window.height);
  // Only the size changes: the window was asked for at the desktop's usable corner, where the window manager put
  // the frame's corner. A move now would go by a position the window manager may not have reported yet (seen: the
  // frame moved down by its own title bar).
  const WindowRect fitted = fitFramedWindow(desktop, borders, window);
  if (fitted.width == window.width && fitted.height == window.height) return false;
  SDL_SetWindowSize(fWindow, fitted.width, fitted.height);
  AppendKitErrorLog(
      "Window: with its frame (%d, %d, %d, %d pixels at the top, left, bottom, right) the window is %d x %d, inside "
      "the desktop's %d x %d\n",
      borders.top, borders.left, borders.bottom, borders.right, fitted.width, fitted.height, desktop.width,
      desktop.height);
  return true;
}

unsigned int KitWindowState::windowId() const { return fWindow != nullptr ? SDL_GetWindowID(fWindow) : 0; }

void KitWindowState::close() {
  X11WindowWatch::instance().forget();
  if (fLost) {
    fKeepsLostWindow = fKeepsLostWindow || fWindow != nullptr;
  } else {
    if (fTexture) SDL_DestroyTexture(fTexture);
    if (fRenderer) SDL_DestroyRenderer(fRenderer);
    // SDL video itself stays up until the process ends (SDL_Quit in KitRunProcess): a window may open again
    // (tests do), and the drivers SDL loaded stay loaded.
    if (fWindow) SDL_DestroyWindow(fWindow);
  }
  fTexture = nullptr;
  fRenderer = nullptr;
  fWindow = nullptr;
}

void KitWindowState::updateViewport() {
  int ww = 0, wh = 0;
  if (fRenderer == nullptr || SDL_GetRendererOutputSize(fRenderer, &ww, &wh) != 0 || ww <= 0 || wh <= 0) {
    SDL_GetWindowSize(fWindow, &ww, &wh);
  }
  double scale = std::min(static_cast<double>(ww) / fBufferWidth, static_cast<double>(wh) / fBufferHeight);
  fViewW = fBufferWidth * scale;
  fViewH = fBufferHeight * scale;
  fViewX = (ww - fViewW) / 2;
  fViewY = (wh - fViewH) / 2;
}

void KitWindowState::present(const raster::Surface& frame) {
  if (fTexture == nullptr || fLost) return;
  updateViewport();
  SDL_UpdateTexture(fTexture, nullptr, frame.row(0), frame.width() * 4);
  SDL_SetRenderDrawColor(fRenderer, 0, 0, 0, 255);
  SDL_RenderClear(fRenderer);
  SDL_Rect view{static_cast<int>(fViewX), static_cast<int>(fViewY), static_cast<int>(fViewW),
                static_cast<int>(fViewH)};
  SDL_RenderCopy(fRenderer, fTexture, nullptr, &view);
  SDL_RenderPresent(fRenderer);
}

void KitWindowState::windowToBackBuffer(double wx, double wy, double* bx, double* by) const {
  // Events come in window coordinates; the renderer may have more pixels than the window (high DPI).
  int ww = 1, wh = 1, ow = 1, oh = 1;
  if (fWindow) SDL_GetWindowSize(fWindow, &ww, &wh);
  if (fRenderer == nullptr || SDL_GetRendererOutputSize(fRenderer, &ow, &oh) != 0) {
    ow = ww;
    oh = wh;
  }
  double px = wx * ow / std::max(1, ww);
  double py = wy * oh / std::max(1, wh);
  *bx = (px - fViewX) * fBufferWidth / fViewW;
  *by = (py - fViewY) * fBufferHeight / fViewH;
}

void KitWindowState::setTitle(const std::string& cp932Title) {
  if (fWindow && !fLost) SDL_SetWindowTitle(fWindow, platform::cp932ToUtf8(cp932Title).c_str());
}

}  // namespace kit
