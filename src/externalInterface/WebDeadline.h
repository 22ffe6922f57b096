// The one deadline of a web exchange, and the window's close, which ends the exchange sooner. Every wait of the
// exchange sleeps in slices of at most kWebWakeMs and asks again, so a close is honoured within about that time.
// Real time: the servers are real, and the kit's clock may be virtual in tests.
#pragma once

#include <cstdint>

class WebDeadline {
 public:
  // Any thread. The exchange may take `milliseconds` from now.
  explicit WebDeadline(int milliseconds);

  // True once the time is up or the window was closed.
  bool passed() const;
  // True once the window was closed (the kit's sticky flag).
  bool windowClosed() const;
  // Why the exchange ended early, as an errno value: ECANCELED for a closed window, ETIMEDOUT otherwise.
  int reason() const;
  // Milliseconds left, 0 once passed.
  int remainingMs() const;
  // How long one wait may sleep before looking again: at most kWebWakeMs, never past the deadline nor past `until`
  // (monotonic milliseconds, a nearer limit of the caller's own); 0 when one of them has passed.
  int sliceMs(std::int64_t until) const;
  std::int64_t at() const { return fAt; }

  // libcurl's time limit for `remainingMs` left of an exchange: at least 1 ms, since libcurl reads 0 as "no limit"
  // (a deadline may pass between the last look at it and the transfer).
  static long curlTimeoutMs(int remainingMs);

  // Monotonic milliseconds, the time base of every deadline and `until`.
  static std::int64_t now();

 private:
  std::int64_t fAt;
};
