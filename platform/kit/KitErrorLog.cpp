// The kit's own error log: standard error, or a recorder installed by a test.
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/kit/KitInput.h"
#include "platform/kit/KitTestSeams.h"

namespace {
std::mutex g_errorLogMutex;
std::function<void(const std::string&)> g_errorLogRecorder;
}  // namespace

int AppendKitErrorLog(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::lock_guard lock(g_errorLogMutex);
  if (g_errorLogRecorder) {
    g_errorLogRecorder(buffer);
  } else {
    std::fputs(buffer, stderr);
  }
  return 0;
}

void KitTestRecordErrorLog(std::function<void(const std::string&)> recorder) {
  std::lock_guard lock(g_errorLogMutex);
  g_errorLogRecorder = std::move(recorder);
}
