#include "platform/kit/KitWindowState.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/codepage/CodePage.h"
#include "platform/kit/KitInput.h"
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

// A size larger than the desktop area scaled down to fit it, keeping its aspect; unchanged when there is no desktop
// (the headless drivers only pretend to have one) or its size cannot be known.
void fitToDesktop(bool fullScreen, int* width, int* height) {
  if (isHeadless()) return;
  SDL_Rect desktop;
  const int known = fullScreen ? SDL_GetDisplayBounds(0, &desktop) : SDL_GetDisplayUsableBounds(0, &desktop);
  if (known != 0 || desktop.w <= 0 || desktop.h <= 0) return;
  double scale = std::min({1.0, static_cast<double>(desktop.w) / *width, static_cast<double>(desktop.h) / *height});
  *width = std::max(1, static_cast<int>(*width * scale));
  *height = std::max(1, static_cast<int>(*height * scale));
}
}  // namespace

bool KitWindowState::open(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    AppendKitErrorLog("SDL video: %s\n", SDL_GetError());
    return false;
  }
  // Nothing larger than the desktop can be shown: a larger back buffer would only cost memory (every window-sized
  // image and capture grows with it) to be scaled down again.
  fBufferWidth = settings.width;
  fBufferHeight = settings.height;
  fitToDesktop(!settings.windowed, &fBufferWidth, &fBufferHeight);
  int w = fBufferWidth;
  int h = fBufferHeight;
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (!settings.windowed) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  std::string title = platform::cp932ToUtf8(settings.titleCp932);
  int x = settings.windowed ? settings.x : SDL_WINDOWPOS_UNDEFINED;
  int y = settings.windowed ? settings.y : SDL_WINDOWPOS_UNDEFINED;
  fWindow = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
  if (fWindow == nullptr) {
    AppendKitErrorLog("SDL window: %s\n", SDL_GetError());
    return false;
  }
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

unsigned int KitWindowState::windowId() const { return fWindow != nullptr ? SDL_GetWindowID(fWindow) : 0; }

void KitWindowState::close() {
  if (fTexture) SDL_DestroyTexture(fTexture);
  if (fRenderer) SDL_DestroyRenderer(fRenderer);
  // SDL video itself stays up until the process ends (SDL_Quit in KitRunProcess): a window may open again
  // (tests do), and the drivers SDL loaded stay loaded.
  if (fWindow) SDL_DestroyWindow(fWindow);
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
  if (fTexture == nullptr) return;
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
  if (fWindow) SDL_SetWindowTitle(fWindow, platform::cp932ToUtf8(cp932Title).c_str());
}

}  // namespace kit
