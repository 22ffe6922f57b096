#include "platform/audio/AudioLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Lines are logged during static initialisation too (the engine opens its device then), so the state is built on
// first use; it is never destroyed, since ALSA's messages may still be logged while the process exits.
struct AudioLogState {
  std::mutex mutex;
  AudioLogSink sink = nullptr;
};

AudioLogState& state() {
  static auto* logState = new AudioLogState;
  return *logState;
}

}  // namespace

void SetAudioLogSink(AudioLogSink sink) {
  std::lock_guard lock(state().mutex);
  state().sink = sink;
}

void appendAudioLog(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  std::lock_guard lock(state().mutex);
  if (state().sink != nullptr) {
    state().sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}
