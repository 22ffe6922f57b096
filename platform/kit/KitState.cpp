#include "platform/kit/KitState.h"

#include <SDL.h>

#include "platform/codepage/CodePage.h"
#include "platform/kit/KitClock.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/X11WindowWatch.h"

namespace kit {

KitState& KitState::instance() {
  static KitState state;
  return state;
}

void KitState::pushTypedChar(char c) {
  std::lock_guard lock(fMutex);
  if (fTyped.size() < kTypedQueueCapacity) fTyped.push_back(c);
}

void KitState::pushTypedText(const std::string& cp932) {
  std::lock_guard lock(fMutex);
  for (std::size_t at = 0; at < cp932.size();) {
    const std::size_t length = platform::isCp932LeadByte(static_cast<unsigned char>(cp932[at])) ? 2 : 1;
    if (at + length > cp932.size() || fTyped.size() + length > kTypedQueueCapacity) return;
    fTyped.insert(fTyped.end(), cp932.begin() + static_cast<std::ptrdiff_t>(at),
                  cp932.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
}

int KitState::popTypedChar() {
  std::lock_guard lock(fMutex);
  if (fTyped.empty()) return 0;
  char c = fTyped.front();
  fTyped.pop_front();
  return static_cast<unsigned char>(c);
}

void KitState::queueBatches(std::vector<TouchBatcher::Batch> batches) {
  if (batches.empty()) return;
  {
    std::lock_guard lock(fMutex);
    for (auto& b : batches) fPendingBatches.push_back(std::move(b));
  }
  // The main thread may be waiting: it delivers the batches now instead of at the end of its wait.
  KitClock::instance().wakeSleepers();
}

std::vector<TouchBatcher::Batch> KitState::takeBatches() {
  std::lock_guard lock(fMutex);
  std::vector<TouchBatcher::Batch> out;
  out.swap(fPendingBatches);
  return out;
}

void KitState::resetInput() {
  for (auto& k : keys) k = false;
  mouseX = 0;
  mouseY = 0;
  mouseButtons = 0;
  closed = false;
  std::lock_guard lock(fMutex);
  fTyped.clear();
  fPendingBatches.clear();
  batcher = TouchBatcher();
}

namespace {

void updateMouse(int wx, int wy) {
  double bx = 0, by = 0;
  KitWindowState::instance().windowToBackBuffer(wx, wy, &bx, &by);
  KitState::instance().mouseX = static_cast<int>(bx);
  KitState::instance().mouseY = static_cast<int>(by);
}

void handleFinger(const SDL_TouchFingerEvent& e) {
  int ww = 0, wh = 0;
  SDL_Window* window = SDL_GetWindowFromID(e.windowID);
  if (window == nullptr) window = SDL_GetMouseFocus();
  if (window != nullptr) SDL_GetWindowSize(window, &ww, &wh);
  double bx = 0, by = 0;
  KitWindowState::instance().windowToBackBuffer(e.x * ww, e.y * wh, &bx, &by);
  DWORD now = static_cast<DWORD>(GetNowMilliseconds());
  TouchBatcher& batcher = KitState::instance().batcher;
  if (e.type == SDL_FINGERDOWN) batcher.fingerDown(e.fingerId, bx, by, now);
  if (e.type == SDL_FINGERMOTION) batcher.fingerMove(e.fingerId, bx, by, now);
  if (e.type == SDL_FINGERUP) batcher.fingerUp(e.fingerId, bx, by, now);
}

// Text input arrives as UTF-8; the queue takes it in the system code page, control characters left out (Enter and
// Backspace come from their key events). Characters the code page has no form for are left out; the first such
// character of the run is logged.
void queueTypedText(const char* utf8) {
  static bool leftOutLogged = false;
  std::size_t leftOut = 0;
  std::string cp932 = platform::utf8ToCp932LeavingOut(utf8, leftOut);
  if (leftOut > 0 && !leftOutLogged) {
    leftOutLogged = true;
    AppendKitErrorLog("typed text holds characters the system code page cannot hold: they are left out\n");
  }
  // No second byte of a two-byte character is below 0x40 or 0x7F, so this never splits one.
  std::erase_if(cp932, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  KitState::instance().pushTypedText(cp932);
}

void handleEvent(const SDL_Event& e) {
  KitState& state = KitState::instance();
  switch (e.type) {
    case SDL_QUIT:
      state.closed = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) state.closed = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.scancode < static_cast<int>(state.keys.size())) {
        state.keys[e.key.keysym.scancode] = e.type == SDL_KEYDOWN;
      }
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_RETURN) state.pushTypedChar('\r');
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) state.pushTypedChar('\b');
      break;
    case SDL_TEXTINPUT:
      queueTypedText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      updateMouse(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      updateMouse(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) {
        state.mouseButtons = e.type == SDL_MOUSEBUTTONDOWN ? (state.mouseButtons | 1) : (state.mouseButtons & ~1);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      state.touchDevice = true;
      handleFinger(e.tfinger);
      break;
    case SDL_SYSWMEVENT:
      X11WindowWatch::instance().see(e);
      break;
    default:
      break;
  }
}

}  // namespace

void pumpPlatformEventsHere() {
  if (KitWindowState::instance().isOpen()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    // A window another program destroyed sends no close event: its loss closes it the same way. SDL's event wait is
    // woken through the window: the loop waits without it from now on.
    if (KitWindowState::instance().lost()) {
      KitState::instance().closed = true;
      PlatformLoop::instance().setEventWait(nullptr);
    }
    KitWindowState::instance().fitFrameToDesktop();
    if (SDL_GetNumTouchDevices() > 0) KitState::instance().touchDevice = true;
  }
  KitState& state = KitState::instance();
  state.batcher.endPump();
  state.queueBatches(state.batcher.takeBatches());
}

}  // namespace kit
