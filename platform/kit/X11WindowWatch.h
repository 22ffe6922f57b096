// The X side of the kit's window, where SDL runs on an X server: another program may destroy the window behind SDL's
// back (xdotool windowclose, a window manager that crashes, a desktop tool), and SDL then sends no close event; its own
// next request about the window fails with BadWindow, and Xlib's default error handler ends the process with exit(),
// whose static destructors pull the game out from under its running threads (std::terminate for a joinable thread,
// or a crash).
//
// [X] X errors never end the process: each is logged (the first few) and ignored
// [X] the window is told lost from its DestroyNotify, or from the first error that names it
// [ ] a lost X connection (the server gone) still ends the process: Xlib allows no return from that
#pragma once

#include <atomic>

struct SDL_Window;
union SDL_Event;

namespace kit {

class X11WindowWatch {
 public:
  static X11WindowWatch& instance();

  // Platform thread, after the window is made. On an X server: installs the error handler (for the rest of the
  // process: SDL's own teardown may still name a lost window) and watches `window`; `lost` runs once, on whichever
  // thread sees the loss, and must only set flags. Does nothing on other video drivers.
  void watch(SDL_Window* window, void (*lost)());
  // Platform thread, for every SDL event: a DestroyNotify of the watched window reports the loss.
  void see(const SDL_Event& event);
  // Platform thread, before the window is destroyed on purpose: its DestroyNotify and errors are no loss.
  void forget();
  // Any thread, from the X error handler: the error of a failed request, `resource` the id it named.
  void noteError(unsigned long resource, int errorCode, int requestCode, int minorCode);

 private:
  X11WindowWatch() = default;
  void reportLoss();

  std::atomic<unsigned long> fWindow{0};  // the X window's id; 0 while none is watched
  std::atomic<void (*)()> fLost{nullptr};
  std::atomic<int> fErrorsLogged{0};
};

}  // namespace kit
