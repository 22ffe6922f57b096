#include "utility/DebugLog.h"

#include <sys/utsname.h>

#include <cerrno>
#include <cstring>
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
bool g_logUnwritable = false;  // standard error has been told; said again only after a successful entry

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

// Opens, appends, closes: every step checked, the close included (a full disk shows only when the buffer goes out).
bool appendEntry(const char* format, std::va_list values) {
  FilePtr file(std::fopen(kLogFileName, "a"));
  if (!file) {
    return false;
  }
  const bool written = std::vfprintf(file.get(), format, values) >= 0;
  return std::fclose(file.release()) == 0 && written;
}

// The format of a "[<tag>]<source>:<line>:<message>\n" line, whose message may hold printf conversions.
void formatTaggedLine(char (&format)[kTaggedLineBufferSize], const char* tag, const char* source, int line,
                      const char* message) {
  std::snprintf(format, sizeof format, "[%s]%s:%d:%s\n", tag, source, line, message);
}

void noteLogWritable(bool written) {
  if (!written && !g_logUnwritable) {
    std::fprintf(stderr, "%s cannot be written (%s); failures are reported here instead\n", kLogFileName,
                 std::strerror(errno));
  }
  g_logUnwritable = !written;
}

}  // namespace

bool writeDebugLogV(const char* format, std::va_list values) {
  ScopedMutexLock lock(logMutex());
  if (g_firstCall) {
    writeHeading();
    g_firstCall = false;
  }
  const bool written = appendEntry(format, values);
  noteLogWritable(written);
  return written;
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
  formatTaggedLine(format, tag, source, line, message);
  std::va_list values;
  va_start(values, message);
  writeDebugLogV(format, values);
  va_end(values);
}

void writeFailureLog(const char* source, int line, const char* message, ...) {
  char format[kTaggedLineBufferSize];
  formatTaggedLine(format, "WRN", source, line, message);
  std::va_list values;
  va_start(values, message);
  std::va_list copy;
  va_copy(copy, values);
  if (!writeDebugLogV(format, values)) {
    std::vfprintf(stderr, format, copy);
  }
  va_end(copy);
  va_end(values);
}

void restartDebugLog() {
  ScopedMutexLock lock(logMutex());
  g_firstCall = true;
}
