// The kit's own error log: standard error, or a sink installed through the kit's probes.
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/kit/KitInput.h"
#include "platform/kit/KitProbes.h"

namespace {
std::mutex g_errorLogMutex;
kit::KitErrorLogSink g_errorLogSink = nullptr;
}  // namespace

int AppendKitErrorLog(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::lock_guard lock(g_errorLogMutex);
  if (g_errorLogSink != nullptr) {
    g_errorLogSink(buffer);
  } else {
    std::fputs(buffer, stderr);
  }
  return 0;
}

namespace kit {

void setErrorLogSink(KitErrorLogSink sink) {
  std::lock_guard lock(g_errorLogMutex);
  g_errorLogSink = sink;
}

}  // namespace kit
