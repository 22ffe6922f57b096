// Lets the owner of a chart conversion stop it early (play mode stops it when the window is closed): the converters
// ask between bars, objects and every few dozen lines, and give up with false at the first yes. Main thread.
#pragma once

#include <cstdint>
#include <functional>

namespace playmode {

class ConversionCancel {
 public:
  static constexpr std::uint32_t kCallsPerQuestion = 64;

  ConversionCancel() = default;  // never cancelled
  explicit ConversionCancel(std::function<bool()> cancelled);

  // Asks the predicate; once it said yes the answer stays yes, and the first yes writes one log line.
  bool requested();
  // The same, but asks the predicate only on every kCallsPerQuestion-th call: for loops over lines and objects.
  bool requestedNowAndThen();

 private:
  std::function<bool()> fCancelled;
  bool fRequested = false;
  std::uint32_t fCalls = 0;
};

}  // namespace playmode
