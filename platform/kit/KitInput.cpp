#include "platform/kit/KitInput.h"

#include <algorithm>
#include <cstdint>

#include "platform/kit/DikScanCodes.h"
#include "platform/kit/KitClock.h"
#include "platform/kit/KitState.h"
#include "platform/kit/KitWindow.h"

using kit::KitClock;
using kit::KitState;

namespace {

bool anyKeyDown() {
  for (const auto& key : KitState::instance().keys) {
    if (key.load()) return true;
  }
  return false;
}

// How often a key wait looks at the keys again, on the kit's clock.
constexpr std::int64_t kKeyPollMicros = 2000;

// Polls a condition on the kit's clock (key waits have no deadline), delivering window messages on the main thread;
// a touch batch for the hook ends the sleep at once.
template <typename Condition>
void waitFor(const Condition& done) {
  KitClock& clock = KitClock::instance();
  while (!done() && !KitState::instance().closed.load()) {
    std::uint64_t wakes = clock.wakeCount();
    PumpWindowMessages();
    clock.sleepUntilMicrosOrWoken(clock.nowMicros() + kKeyPollMicros, wakes);
  }
}

}  // namespace

int IsKeyDown(int dikScanCode) {
  int scancode = kit::sdlScancodeForDik(dikScanCode);
  if (scancode <= 0 || scancode >= static_cast<int>(KitState::instance().keys.size())) return 0;
  return KitState::instance().keys[scancode].load() ? 1 : 0;
}

int GetMousePosition(int* x, int* y) {
  if (x) *x = KitState::instance().mouseX.load();
  if (y) *y = KitState::instance().mouseY.load();
  return 0;
}

int GetMouseButtonBits() { return KitState::instance().mouseButtons.load(); }

int GetNextTypedChar() { return KitState::instance().popTypedChar(); }

int WaitAnyKey() {
  waitFor([] { return !anyKeyDown(); });
  waitFor([] { return anyKeyDown(); });
  return 0;
}

int GetNowMilliseconds() { return static_cast<int>(KitClock::instance().nowMicros() / 1000); }

long long GetNowMicroseconds() { return KitClock::instance().nowMicros(); }

int WaitMilliseconds(int ms) {
  KitClock& clock = KitClock::instance();
  std::int64_t deadline = clock.nowMicros() + static_cast<std::int64_t>(std::max(ms, 0)) * 1000;
  if (!KitState::instance().isMainThread()) {
    clock.sleepUntilMicros(deadline);
    return 0;
  }
  // On the main thread messages keep flowing while it waits: a touch batch wakes it at once, and the touch hook
  // runs in here. The wake count is read before the pump, so a batch queued after the pump still ends the sleep.
  for (;;) {
    std::uint64_t wakes = clock.wakeCount();
    PumpWindowMessages();
    if (clock.nowMicros() >= deadline) return 0;
    clock.sleepUntilMicrosOrWoken(deadline, wakes);
  }
}
