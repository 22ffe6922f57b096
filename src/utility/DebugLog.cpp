#include "utility/DebugLog.h"

#include <sys/utsname.h>

#include <memory>
#include <mutex>

#include "utility/ScopedMutexLock.h"

namespace {

constexpr const char* kLogFileName = "DEBUGLOG.txt";
constexpr const char* kVersion = "0.10.5";
constexpr std::size_t kTaggedLineBufferSize = 300;

// Never destroyed: static destructors log at process exit.
std::recursive_mutex& logMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

bool g_firstCall = true;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

void writeHeading() {
  FilePtr file(std::fopen(kLogFileName, "w"));
  if (!file) {
    return;
  }
  std::fprintf(file.get(), "VERSION: %s\n", kVersion);
  writeOsName(file.get());
}

}  // namespace

void writeDebugLogV(const char* format, std::va_list values) {
  ScopedMutexLock lock(logMutex());
  if (g_firstCall) {
    writeHeading();
    g_firstCall = false;
  }
  FilePtr file(std::fopen(kLogFileName, "a"));
  if (file) {
    std::vfprintf(file.get(), format, values);
  }
}

void writeDebugLog(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  writeDebugLogV(format, values);
  va_end(values);
}

void writeOsName(std::FILE* file) {
  utsname system{};
  if (uname(&system) == 0) {
    std::fprintf(file, "OS: %s %s\n", system.sysname, system.release);
  }
}

int getOsVersionCode() { return 5; }

void writeTaggedLog(const char* tag, const char* source, int line, const char* message, ...) {
  char format[kTaggedLineBufferSize];
  std::snprintf(format, sizeof format, "[%s]%s:%d:%s\n", tag, source, line, message);
  std::va_list values;
  va_start(values, message);
  writeDebugLogV(format, values);
  va_end(values);
}

void restartDebugLog() {
  ScopedMutexLock lock(logMutex());
  g_firstCall = true;
}
