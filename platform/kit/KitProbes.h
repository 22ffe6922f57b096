// Points where a library linked after the kit attaches to it: another time source for the kit's clock, a sink for
// the kit's error log and a listener to the executed draw commands. Each is null in the game, where the kit runs on
// real time, logs to standard error and describes no draw command; only the kit's test seams
// (platform/kit/testseams, a library only tests link) set them.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

// Replaces the kit's real clock while installed. Every function may be called from any thread.
struct KitTimeSource {
  std::int64_t (*nowMicros)();
  // Blocks until the source's time reaches `deadline`, or until the source is no longer installed.
  void (*sleepUntilMicros)(std::int64_t deadline);
  // As sleepUntilMicros, but also returns once KitClock::wakeCount() differs from `seenWakes`.
  void (*sleepUntilMicrosOrWoken)(std::int64_t deadline, std::uint64_t seenWakes);
  // Called after the kit's wake count went up (no kit lock held): sleepers in sleepUntilMicrosOrWoken look again.
  void (*wakeSleepers)();
};

// Any thread, holding the error log's lock (lines arrive one at a time, in order). One formatted line.
using KitErrorLogSink = void (*)(const std::string& line);

// Platform thread. One line per executed draw command.
using DrawCommandListener = void (*)(const std::string& line);

// Any thread. Null sends the error log to standard error again; returns once no line is on its way to the old sink.
void setErrorLogSink(KitErrorLogSink sink);

}  // namespace kit
