#include "platform/kit/X11WindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/kit/KitInput.h"

namespace kit {

namespace {

// A window lost mid-frame fails a handful of requests at once: the first errors are worth a line each.
constexpr int kErrorsLogged = 8;

// Xlib calls it on the thread whose request failed, inside that call, holding the display's lock: it must not make
// X requests itself. The value it returns is ignored.
int onXError(Display*, XErrorEvent* error) {
  X11WindowWatch::instance().noteError(error->resourceid, error->error_code, error->request_code, error->minor_code);
  return 0;
}

}  // namespace

X11WindowWatch& X11WindowWatch::instance() {
  static X11WindowWatch watch;
  return watch;
}

void X11WindowWatch::watch(SDL_Window* window, void (*lost)()) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // SDL puts in handlers of its own only around single calls, and puts back the one it found.
  XSetErrorHandler(onXError);
  fLost = lost;
  fWindow = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11WindowWatch::see(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window != 0 && x.xdestroywindow.window == fWindow.load()) {
    reportLoss();
  }
}

void X11WindowWatch::forget() { fWindow = 0; }

void X11WindowWatch::noteError(unsigned long resource, int errorCode, int requestCode, int minorCode) {
  if (fErrorsLogged.fetch_add(1) < kErrorsLogged) {
    AppendKitErrorLog("X error %d of request %d.%d about 0x%lx: ignored\n", errorCode, requestCode, minorCode,
                      resource);
  }
  // Only these two say that the id is no window (any more); other errors may name a window that is still there.
  const bool noSuchWindow = errorCode == BadWindow || errorCode == BadDrawable;
  if (noSuchWindow && resource != 0 && resource == fWindow.load()) reportLoss();
}

void X11WindowWatch::reportLoss() {
  if (fWindow.exchange(0) == 0) return;  // told once
  AppendKitErrorLog("Window: destroyed by another program; taken as closed\n");
  if (void (*lost)() = fLost.load()) lost();
}

}  // namespace kit
