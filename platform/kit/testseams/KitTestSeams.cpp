/*
 * Routes each test seam to the kit part it drives: the virtual clock, KitState's shared input
 * fields, the touch batcher, SDL's event queue, the renderer and the error-log sink. Work on
 * platform-thread state goes through PlatformLoop::call. For error-log recording and draw
 * observation, the test's std::function is kept in a static, and the kit receives a plain function
 * pointer that forwards to it.
 */
#include "platform/kit/testseams/KitTestSeams.h"

#include <SDL.h>

#include <mutex>

#include "platform/kit/DikScanCodes.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitProbes.h"
#include "platform/kit/KitState.h"
#include "platform/kit/KitWindowState.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/Renderer.h"
#include "platform/kit/testseams/VirtualClock.h"

using kit::KitState;
using kit::PlatformLoop;

namespace {

// The recorder of the kit's error log, reached through the kit's error-log sink.
struct ErrorLogRecorder {
  std::mutex mutex;
  std::function<void(const std::string&)> record;
};

ErrorLogRecorder& errorLogRecorder() {
  static ErrorLogRecorder recorder;
  return recorder;
}

void recordErrorLogLine(const std::string& line) {
  ErrorLogRecorder& recorder = errorLogRecorder();
  std::lock_guard lock(recorder.mutex);
  // The lock is held while the recorder runs, so replacing the recorder waits for any line being
  // recorded.
  if (recorder.record) recorder.record(line);
}

// The test's draw observer, reached through the kit's draw-command listener. Platform thread only.
std::function<void(const std::string&)>& drawObserver() {
  static std::function<void(const std::string&)> observer;
  return observer;
}

void observeDrawCommand(const std::string& line) {
  if (drawObserver()) drawObserver()(line);
}

}  // namespace

void KitTestRecordErrorLog(std::function<void(const std::string&)> recorder) {
  // This is read before the move, because moving empties `recorder`.
  const bool recording = static_cast<bool>(recorder);
  {
    std::lock_guard lock(errorLogRecorder().mutex);
    errorLogRecorder().record = std::move(recorder);
  }
  kit::setErrorLogSink(recording ? recordErrorLogLine : nullptr);
}

void KitTestUseVirtualClock(bool on) { kit::VirtualClock::instance().use(on); }
void KitTestSetClockAutoAdvance(bool on) { kit::VirtualClock::instance().setAutoAdvance(on); }
// The multiplication is done in 64 bits, so large millisecond counts do not overflow int. For
// example, 5 ms becomes 5000 µs.
void KitTestAdvanceClock(int milliseconds) { kit::VirtualClock::instance().advanceMicros(milliseconds * 1000LL); }
std::uint64_t KitTestClockWaitsBegun() { return kit::VirtualClock::instance().waitsBegun(); }
bool KitTestAwaitClockWaitsBegun(std::uint64_t count, int realMilliseconds) {
  return kit::VirtualClock::instance().awaitWaitsBegun(count, realMilliseconds * 1000LL);
}

void KitTestSetKey(int dikScanCode, bool down) {
  int scancode = kit::sdlScancodeForDik(dikScanCode);
  // DIK codes with no SDL scancode (0 or below) change nothing.
  if (scancode > 0) KitState::instance().keys[scancode] = down;
}

void KitTestSetMouse(int x, int y, int buttons) {
  KitState::instance().mouseX = x;
  KitState::instance().mouseY = y;
  KitState::instance().mouseButtons = buttons;
}

void KitTestTypeText(const char* text) {
  // Each byte is pushed as its own typed char. A null text types nothing.
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) KitState::instance().pushTypedChar(*p);
}

void KitTestCloseWindow() { KitState::instance().closed = true; }

void KitTestReopenWindow() { KitState::instance().closed = false; }

void KitTestSetTouchDevice(bool present) { KitState::instance().touchDevice = present; }

void KitTestTouch(long long finger, KitTestTouchKind kind, double x, double y) {
  // The time is taken on the calling thread, before the hop to the platform thread.
  auto time = static_cast<DWORD>(GetNowMilliseconds());
  PlatformLoop::instance().call([=] {
    kit::TouchBatcher& batcher = KitState::instance().batcher;
    if (kind == KitTestTouchKind::Down) batcher.fingerDown(finger, x, y, time);
    if (kind == KitTestTouchKind::Move) batcher.fingerMove(finger, x, y, time);
    if (kind == KitTestTouchKind::Up) batcher.fingerUp(finger, x, y, time);
  });
}

void KitTestEndTouchPump() {
  PlatformLoop::instance().call([] {
    KitState& state = KitState::instance();
    state.batcher.endPump();
    // The pump is ended first, so the batch it emits is among those queued.
    state.queueBatches(state.batcher.takeBatches());
  });
}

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
  // A window system wakes the platform thread itself; the headless drivers need a command to.
  if (!PlatformLoop::instance().waitsForEvents()) PlatformLoop::instance().post([] {});
}

void KitTestPushTextInputEvent(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = kit::KitWindowState::instance().windowId();
  // strlcpy truncates to fit the event's text buffer and always terminates it.
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  SDL_PushEvent(&event);
  // The events are pumped on the platform thread inside call, so this returns after the event has
  // been read.
  PlatformLoop::instance().call([] { kit::pumpPlatformEventsHere(); });
}

bool KitTestWindowIsFullScreen() {
  return PlatformLoop::instance().call([] {
    SDL_Window* window = SDL_GetWindowFromID(kit::KitWindowState::instance().windowId());
    constexpr Uint32 kFullScreen = SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Both bits of SDL_WINDOW_FULLSCREEN_DESKTOP must be set. A window with only the plain
    // full-screen bit reads false.
    return window != nullptr && (SDL_GetWindowFlags(window) & kFullScreen) == kFullScreen;
  });
}

void KitTestSetDrawObserver(std::function<void(const std::string&)> observer) {
  // `observer` is captured by reference, which holds only while call runs the lambda before
  // returning, as the value-returning use above does.
  PlatformLoop::instance().call([&] {
    drawObserver() = std::move(observer);
    kit::Renderer::instance().setObserver(drawObserver() ? observeDrawCommand : nullptr);
  });
}

void KitTestSync() {
  PlatformLoop::instance().call([] { kit::Renderer::instance().flush(); });
}
