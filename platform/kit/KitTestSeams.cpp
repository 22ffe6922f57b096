/*
 * Gives tests direct control of the kit: the virtual clock, keys, mouse, typed text, touch, SDL
 * finger events, a draw observer, and pixel read-back with PNG output. Keyboard, mouse and text
 * seams write straight into the shared KitState. Touch and renderer work goes through
 * PlatformLoop::call, which waits for the platform thread. The pixel readers flush the renderer
 * there first, so every draw queued before the call is on the surface when it is read.
 */
#include "platform/kit/KitTestSeams.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/kit/ImageTable.h"
#include "platform/kit/KitClock.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitState.h"
#include "platform/kit/KitWindowState.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/Renderer.h"
#include "platform/kit/DikScanCodes.h"

using kit::KitState;
using kit::PlatformLoop;

void KitTestUseVirtualClock(bool on) { kit::KitClock::instance().useVirtual(on); }
void KitTestSetClockAutoAdvance(bool on) { kit::KitClock::instance().setAutoAdvance(on); }
// The conversion is done in 64 bits, so 3,000,000 ms becomes 3,000,000,000 µs without overflowing
// an int.
void KitTestAdvanceClock(int milliseconds) { kit::KitClock::instance().advanceMicros(milliseconds * 1000LL); }

void KitTestSetKey(int dikScanCode, bool down) {
  int scancode = kit::sdlScancodeForDik(dikScanCode);
  // A DIK code that maps to a result of 0 or less leaves the key table untouched.
  if (scancode > 0) KitState::instance().keys[scancode] = down;
}

void KitTestSetMouse(int x, int y, int buttons) {
  KitState::instance().mouseX = x;
  KitState::instance().mouseY = y;
  KitState::instance().mouseButtons = buttons;
}

void KitTestTypeText(const char* text) {
  // A null text types nothing, and each byte is pushed on its own, so a multi-byte character
  // arrives as separate bytes.
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) KitState::instance().pushTypedChar(*p);
}

void KitTestCloseWindow() { KitState::instance().closed = true; }

void KitTestSetTouchDevice(bool present) { KitState::instance().touchDevice = present; }

void KitTestTouch(long long finger, KitTestTouchKind kind, double x, double y) {
  // The time is read on the caller's thread before the hop, so the batcher records when the test
  // touched, not when the platform thread got to it.
  auto time = static_cast<DWORD>(GetNowMilliseconds());
  PlatformLoop::instance().call([=] {
    kit::TouchBatcher& batcher = KitState::instance().batcher;
    if (kind == KitTestTouchKind::Down) batcher.fingerDown(finger, x, y, time);
    if (kind == KitTestTouchKind::Move) batcher.fingerMove(finger, x, y, time);
    if (kind == KitTestTouchKind::Up) batcher.fingerUp(finger, x, y, time);
  });
}

// Closes the pump's open batch and moves every finished batch into the state's queue, where
// deliverWindowMessages hands them to the hook on the main thread.
void KitTestEndTouchPump() {
  PlatformLoop::instance().call([] {
    KitState& state = KitState::instance();
    state.batcher.endPump();
    state.queueBatches(state.batcher.takeBatches());
  });
}

// Unlike KitTestTouch, this goes through SDL's own queue, so the platform thread's event handling
// does the window-to-back-buffer conversion. Any kind other than Down or Move becomes
// SDL_FINGERUP.
void KitTestPushFingerEvent(long long finger, KitTestTouchKind kind, double windowX, double windowY) {
  SDL_Event event{};
  event.type = kind == KitTestTouchKind::Down   ? SDL_FINGERDOWN
               : kind == KitTestTouchKind::Move ? SDL_FINGERMOTION
                                                : SDL_FINGERUP;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = finger;
  event.tfinger.x = static_cast<float>(windowX);
  event.tfinger.y = static_cast<float>(windowY);
  event.tfinger.pressure = 1.0f;
  event.tfinger.windowID = kit::KitWindowState::instance().windowId();
  SDL_PushEvent(&event);
}

void KitTestSetDrawObserver(std::function<void(const std::string&)> observer) {
  // The by-reference capture relies on call waiting for the lambda to finish before observer
  // leaves scope.
  PlatformLoop::instance().call([&] { kit::Renderer::instance().setObserver(std::move(observer)); });
}

void KitTestSync() {
  PlatformLoop::instance().call([] { kit::Renderer::instance().flush(); });
}

namespace {

// Runs `use` on the platform thread with the surface and rectangle of an image (or the back buffer).
template <typename Use>
auto withPixels(int image, const Use& use) {
  // The entry is looked up on the caller's thread; kBackScreen skips the lookup and selects the
  // back buffer.
  std::shared_ptr<kit::ImageEntry> entry;
  if (image != kBackScreen) entry = kit::ImageTable::instance().find(image);
  return PlatformLoop::instance().call([&] {
    kit::Renderer& renderer = kit::Renderer::instance();
    // Flushing first makes the read reflect every draw queued before this call.
    renderer.flush();
    // An image is a rectangle at (x, y) inside its surface, so the callback receives that offset
    // along with the size.
    if (entry) return use(static_cast<const raster::Surface*>(entry->pixels.get()), entry->x, entry->y,
                          entry->width, entry->height);
    // An unknown image handle yields a null surface of size 0 x 0, which the callers turn into 0
    // or false.
    if (image != kBackScreen) return use(static_cast<const raster::Surface*>(nullptr), 0, 0, 0, 0);
    const raster::Surface& back = renderer.backBuffer();
    return use(&back, 0, 0, back.width(), back.height());
  });
}

}  // namespace

std::uint32_t KitTestReadPixel(int image, int x, int y) {
  return withPixels(image, [&](const raster::Surface* s, int ox, int oy, int w, int h) -> std::uint32_t {
    // Coordinates are relative to the image, so for a 10 x 10 image, (10, 0) is out of range and
    // returns 0.
    if (s == nullptr || x < 0 || y < 0 || x >= w || y >= h) return 0;
    return s->pixel(ox + x, oy + y);
  });
}

bool KitTestWritePng(const char* path, int width, int height, const std::uint32_t* argb, int stride) {
  if (path == nullptr || argb == nullptr || width <= 0 || height <= 0 || stride < width) return false;
  // The file is closed on every return path, including after a libpng error.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
  // The flag is volatile so that its value survives a longjmp.
  volatile bool ok = false;  // set after setjmp, read after a possible longjmp
  // If libpng fails, it longjmps back here with a nonzero result, which skips setting ok. If png
  // is null, info is null and nothing is written.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file.get());
    // Fixtures and screenshots: writing fast matters more than size.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      // The stride is counted in pixels, not bytes.
      const std::uint32_t* in = argb + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        // The ARGB pixel is reordered to RGBA bytes: 0x80FF2010 becomes FF 20 10 80.
        row[x * 4 + 0] = static_cast<unsigned char>(in[x] >> 16);
        row[x * 4 + 1] = static_cast<unsigned char>(in[x] >> 8);
        row[x * 4 + 2] = static_cast<unsigned char>(in[x]);
        row[x * 4 + 3] = static_cast<unsigned char>(in[x] >> 24);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return static_cast<bool>(ok);
}

bool KitTestSavePng(int image, const char* path) {
  return withPixels(image, [&](const raster::Surface* s, int ox, int oy, int w, int h) {
    // Writing starts at the image's corner inside the surface, and the stride is the width of the
    // whole surface.
    return s != nullptr && KitTestWritePng(path, w, h, s->row(oy) + ox, s->width());
  });
}
