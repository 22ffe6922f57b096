// Play mode's reason to stop a chart conversion: the window was closed. Asking the kit pumps the window messages on
// the main thread, so the watch asks at most every 100 ms of the kit's clock; a close is thus seen within about
// 100 ms plus the time between two questions of the converter.
#pragma once

#include <optional>

namespace playmode {

class ClosedWindowWatch {
 public:
  static constexpr int kAskEveryMilliseconds = 100;

  // Main thread. True once the kit said the window was closed; asks it on the first call and then whenever
  // kAskEveryMilliseconds have passed since the last question.
  bool operator()();

 private:
  std::optional<int> fLastAsked;  // kit milliseconds
  bool fClosed = false;
};

}  // namespace playmode
