/*
 * The game's window and lifecycle calls. Settings calls made before init only fill
 * KitState.window. DxLib_Init copies those settings, opens the window, renderer and fonts on the
 * platform thread, and records the back-buffer size it actually got. KitRunProcess turns the
 * calling thread into the platform loop and runs the system's entry on a second thread. When that
 * entry returns, ShutdownKit runs and the loop stops, and the window is closed again on the
 * platform thread before SDL quits.
 */
#include "platform/kit/KitWindow.h"

#include <SDL.h>

#include <string>

#include "platform/kit/FontTable.h"
#include "platform/kit/ImageTable.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/KitState.h"
#include "platform/kit/MainThreadCheck.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/Renderer.h"

using kit::KitState;
using kit::PlatformLoop;

namespace {

bool beforeInit() { return !KitState::instance().initialized.load(); }

void idlePump() { kit::pumpPlatformEventsHere(); }

// SDL's wake-up event, registered once: it only ends the platform thread's wait.
Uint32 wakeEventType() {
  // Registered once and cached; on failure, SDL returns (Uint32)-1, which the open step checks
  // for.
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

// A null event pointer makes SDL wait for an event without removing it from the queue.
void waitForSdlEvent(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

void wakeSdlWait() {
  SDL_Event wake{};
  wake.type = wakeEventType();
  SDL_PushEvent(&wake);
}

const kit::EventWait kSdlEventWait{waitForSdlEvent, wakeSdlWait};

// The headless drivers have no event source to wait on (SDL would poll every millisecond): the loop waits for
// commands instead, and the test seams that push events wake it with one.
bool videoDriverCanWait() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  return name != "offscreen" && name != "dummy";
}

// The back buffer's size may come out smaller than the settings' (see KitWindowState::open): `settings` receives it.
bool openOnPlatformThread(kit::WindowSettings& settings) {
  kit::KitWindowState& window = kit::KitWindowState::instance();
  if (!window.open(settings)) return false;
  // The open may have shrunk the size to fit the desktop, so the real back-buffer size is written
  // back for DxLib_Init.
  settings.width = window.bufferWidth();
  settings.height = window.bufferHeight();
  kit::Renderer::instance().reset(settings.width, settings.height);
  if (!kit::FontTable::instance().open()) {
    // If the font fails to open, the window is closed, so a failed init leaves no window open.
    window.close();
    return false;
  }
  if (videoDriverCanWait() && wakeEventType() != static_cast<Uint32>(-1)) {
    PlatformLoop::instance().setEventWait(&kSdlEventWait);
  }
  SDL_StartTextInput();
  return true;
}

void closeOnPlatformThread() {
  // Teardown runs in the reverse order of opening, and it stops SDL waits first.
  PlatformLoop::instance().setEventWait(nullptr);
  kit::FontTable::instance().close();
  kit::Renderer::instance().release();
  kit::KitWindowState::instance().close();
}

}  // namespace

int SetAlwaysRunFlag(int) { return 0; }

int SetMainWindowText(const char* cp932Title) {
  kit::expectMainThread(__func__);
  // A null title is stored as empty. Before init it is only recorded, and the window takes it when
  // it opens.
  KitState::instance().window.titleCp932 = cp932Title != nullptr ? cp932Title : "";
  if (KitState::instance().usable()) {
    std::string title = KitState::instance().window.titleCp932;
    PlatformLoop::instance().post([title] { kit::KitWindowState::instance().setTitle(title); });
  }
  return 0;
}

int SetGraphMode(int width, int height, int, int) {
  kit::expectMainThread(__func__);
  // After init, the mode is fixed and the call returns -1.
  if (width <= 0 || height <= 0 || !beforeInit()) return -1;
  KitState::instance().window.width = width;
  KitState::instance().window.height = height;
  return 0;
}

int SetMultiThreadFlag(int) { return 0; }

int SetWindowSizeChangeEnableFlag(int resizable, int) {
  kit::expectMainThread(__func__);
  KitState::instance().window.resizable = resizable != 0;
  return 0;
}

int SetWindowIconID(int) { return 0; }

int ChangeWindowMode(int windowed) {
  kit::expectMainThread(__func__);
  KitState::instance().window.windowed = windowed != 0;
  return 0;
}

int SetWindowPosition(int x, int y) {
  kit::expectMainThread(__func__);
  KitState::instance().window.x = x;
  KitState::instance().window.y = y;
  return 0;
}

int DxLib_Init() {
  KitState& state = KitState::instance();
  // A second call while usable opens no second window.
  if (state.usable()) return 0;
  state.shutDown = false;
  state.resetInput();
  if (const KitSoundBackend* sound = GetKitSoundBackend()) sound->start();
  // The caller becomes the main thread that the M checks compare against.
  state.mainThread = std::this_thread::get_id();
  PlatformLoop& loop = PlatformLoop::instance();
  loop.startBackground(idlePump);
  // A copy is used, so KitState.window keeps the requested size while the back buffer records the
  // fitted one.
  kit::WindowSettings settings = state.window;
  // If opening fails, the call returns -1 and initialized stays false.
  if (!loop.call([&settings] { return openOnPlatformThread(settings); })) return -1;
  state.backBufferWidth = settings.width;
  state.backBufferHeight = settings.height;
  const KitHooks& hooks = GetKitHooks();
  if (hooks.initializeArchiveModule != nullptr) SetKitFileLayer(hooks.initializeArchiveModule());
  // The flag is set last, after the size and the file layer are in place.
  state.initialized = true;
  return 0;
}

int GetDrawScreenSize(int* width, int* height) {
  const KitState& state = KitState::instance();
  if (!state.usable()) return -1;
  if (width != nullptr) *width = state.backBufferWidth;
  if (height != nullptr) *height = state.backBufferHeight;
  return 0;
}

int SetDrawMode(int mode) {
  kit::expectMainThread(__func__);
  if (!KitState::instance().usable()) return -1;
  // Mode 1 selects bilinear filtering; any other value selects nearest.
  PlatformLoop::instance().post([mode] { kit::Renderer::instance().setBilinear(mode == 1); });
  return 0;
}

int SetDXArchiveExtension(const char* extension) {
  kit::expectMainThread(__func__);
  const KitHooks& hooks = GetKitHooks();
  // Without a hook, the call does nothing and returns 0.
  return hooks.setArchiveExtension != nullptr ? hooks.setArchiveExtension(extension) : 0;
}

int SetDXArchiveKeyString(const char* key) {
  kit::expectMainThread(__func__);
  const KitHooks& hooks = GetKitHooks();
  return hooks.setArchiveKeyString != nullptr ? hooks.setArchiveKeyString(key) : 0;
}

int VosSetFontSize(int pixels) {
  kit::expectMainThread(__func__);
  if (pixels <= 0) return -1;
  KitState::instance().defaultFontSize = pixels;
  return 0;
}

int PumpWindowMessages() {
  KitState& state = KitState::instance();
  // Messages are delivered only on the main thread; other threads only read the closed flag.
  if (state.isMainThread() && state.usable()) {
    kit::deliverWindowMessages();
    const KitHooks& hooks = GetKitHooks();
    if (hooks.processNetworkMessages != nullptr) hooks.processNetworkMessages(1);
  }
  return state.closed.load() ? 1 : 0;
}

int IsWindowClosed() { return KitState::instance().closed.load() ? 1 : 0; }

int ShutdownKit() {
  kit::expectMainThread(__func__);
  KitState& state = KitState::instance();
  // When the kit is not usable, the call returns 0 and does nothing, so repeated calls are
  // harmless.
  if (!state.usable()) return 0;
  const KitHooks& hooks = GetKitHooks();
  // Network goes first, then the archive layer, then the file layer, then sound, then the window
  // on the platform thread.
  if (hooks.terminateNetwork != nullptr) hooks.terminateNetwork();
  if (hooks.terminateArchiveModule != nullptr) hooks.terminateArchiveModule();
  SetKitFileLayer(nullptr);
  if (const KitSoundBackend* sound = GetKitSoundBackend()) sound->shutdown();
  PlatformLoop& loop = PlatformLoop::instance();
  loop.call([] { closeOnPlatformThread(); });
  kit::ImageTable::instance().clear();
  state.initialized = false;
  state.shutDown = true;
  loop.stop();  // only ends a background loop (tests); the process loop ends with the system's main
  return 0;
}

int SetWindowMessageHook(WindowMessageHook hook) {
  kit::expectMainThread(__func__);
  KitState::instance().hook = hook;
  return 0;
}

int KitRunProcess(int (*systemMain)()) {
  PlatformLoop& loop = PlatformLoop::instance();
  int result = 0;
  loop.adoptCurrentThread();
  std::thread system([&] {
    // result is captured by reference and read only after join.
    result = systemMain();
    ShutdownKit();
    // Stopping the loop makes loop.run return on the platform thread.
    loop.stop();
  });
  loop.run(idlePump);
  system.join();
  // This runs again on the platform thread after the loop ends, so the window is closed even when
  // ShutdownKit returned early because the kit was never usable.
  closeOnPlatformThread();
  // SDL's teardown destroys every window it still holds: a lost one is left to the process's end instead.
  if (!kit::KitWindowState::instance().keepsLostWindow()) SDL_Quit();
  return result;
}
