/*
 * Keeps an exchange's end as monotonic milliseconds and consults the kit's window flag on each
 * query, so a closed window counts as passed at once.
 */
#include "externalInterface/WebDeadline.h"

#include <time.h>

#include <algorithm>
#include <cerrno>

#include "externalInterface/WebClientLimits.h"
#include "platform/kit/KitWindow.h"

WebDeadline::WebDeadline(int milliseconds) : fAt(now() + milliseconds) {}

std::int64_t WebDeadline::now() {
  timespec clock{};
  ::clock_gettime(CLOCK_MONOTONIC, &clock);
  // Example: 5 s and 999,999,999 ns give 5999, the nanoseconds being truncated.
  return static_cast<std::int64_t>(clock.tv_sec) * 1000 + clock.tv_nsec / 1000000;
}

bool WebDeadline::windowClosed() const { return IsWindowClosed() != 0; }

bool WebDeadline::passed() const { return windowClosed() || now() >= fAt; }

int WebDeadline::reason() const { return windowClosed() ? ECANCELED : ETIMEDOUT; }

int WebDeadline::remainingMs() const {
  return windowClosed() ? 0 : static_cast<int>(std::max<std::int64_t>(fAt - now(), 0));
}

int WebDeadline::sliceMs(std::int64_t until) const {
  if (windowClosed()) return 0;
  const std::int64_t left = std::min(fAt, until) - now();
  // Example: with 2000 ms left and no nearer until the slice is 50; with 30 left it is 30; once
  // past, the clamp gives 0.
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kWebWakeMs));
}

// Example: 0 remaining becomes 1.
long WebDeadline::curlTimeoutMs(int remainingMs) { return std::max(remainingMs, 1); }
