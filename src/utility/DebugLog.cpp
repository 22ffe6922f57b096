#include "utility/DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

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

std::atomic<DebugLogObserver> g_observer{nullptr};

bool g_firstCall = true;
bool g_logUnwritable = false;  // standard error has been told; said again only after a successful entry

// Guarded by the log mutex. The program's entry point makes the file the target once it has started.
DebugLogTarget g_target = DebugLogTarget::File;

// Entries held while the target is memory, and how many did not fit. Never destroyed, as the mutex.
struct HeldEntries {
  std::string text;
  std::size_t dropped = 0;
};

HeldEntries& heldEntries() {
  static auto* held = new HeldEntries;
  return *held;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The log file held open between entries, so that an entry costs one write and not an open and a close, and which
// file that is. Guarded by the log mutex; never destroyed, since static destructors log at process exit.
struct HeldLog {
  std::FILE* file = nullptr;
  dev_t device = 0;
  ino_t inode = 0;
};

HeldLog& heldLog() {
  static auto* log = new HeldLog;
  return *log;
}

void closeHeldLog() {
  HeldLog& log = heldLog();
  if (log.file != nullptr) std::fclose(log.file);
  log.file = nullptr;
}

// "DEBUGLOG.txt" of the working folder is still the file held: the folder was not changed, the file not removed or
// replaced (a link put in its place is not it). One lstat, far cheaper than an open and a close.
bool holdsTheNamedLog(const HeldLog& log) {
  struct stat named {};
  return log.file != nullptr && lstat(kLogFileName, &named) == 0 && named.st_dev == log.device &&
         named.st_ino == log.inode;
}

// The log file of the working folder, opened for appending ("a") or emptied first ("w"), and only when it is a
// regular file: a link in its place is not followed (the file it names, wherever it is, would be emptied and
// written) and a FIFO is not waited for (it would hold the first entry, and the start, until a reader came). Null,
// with errno set, when it cannot be opened so.
std::FILE* openLogFile(bool emptied) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (emptied ? 0 : O_APPEND);
  const int fd = open(kLogFileName, flags, 0666);
  if (fd < 0) return nullptr;
  struct stat opened {};
  const bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  if (!regular || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || (emptied && ftruncate(fd, 0) != 0)) {
    const int error = regular ? errno : EINVAL;
    close(fd);
    errno = error;
    return nullptr;
  }
  std::FILE* file = fdopen(fd, emptied ? "w" : "a");
  if (file == nullptr) close(fd);
  return file;
}

// The log of the working folder open for appending, opened again when it is not the file held; null when it cannot
// be opened.
std::FILE* appendingLog() {
  HeldLog& log = heldLog();
  if (holdsTheNamedLog(log)) return log.file;
  closeHeldLog();
  log.file = openLogFile(false);
  struct stat opened {};
  if (log.file != nullptr && fstat(fileno(log.file), &opened) == 0) {
    log.device = opened.st_dev;
    log.inode = opened.st_ino;
  }
  return log.file;
}

void writeHeading() {
  closeHeldLog();
  FilePtr file(openLogFile(true));
  if (!file) {
    return;
  }
  std::fprintf(file.get(), "VERSION: %s\n", kVersion);
  writeOsName(file.get());
}

// The format of a "[<tag>]<source>:<line>:<message>\n" line, whose message may hold printf conversions.
void formatTaggedLine(char (&format)[kTaggedLineBufferSize], const char* tag, const char* source, int line,
                      const char* message) {
  std::snprintf(format, sizeof format, "[%s]%s:%d:%s\n", tag, source, line, message);
}

// Why the log cannot be written, from the errno of the failure.
const char* logFailureText(int error) {
  struct stat named {};
  if (lstat(kLogFileName, &named) == 0 && !S_ISREG(named.st_mode)) return "not a regular file";
  return std::strerror(error);
}

void noteLogWritable(bool written) {
  if (!written && !g_logUnwritable) {
    std::fprintf(stderr, "%s cannot be written (%s); failures are reported here instead\n", kLogFileName,
                 logFailureText(errno));
  }
  g_logUnwritable = !written;
}

// Appends one entry to the log file, through `write` (false when it failed), under the run's heading. Called with
// the log mutex held.
template <typename Write>
bool writeToLogFile(const Write& write) {
  if (g_firstCall) {
    writeHeading();
    g_firstCall = false;
  }
  std::FILE* file = appendingLog();
  // Handed to the system at once: the entry survives the program ending abruptly. A file that cannot take it (a
  // full disk, a file-size limit) is opened afresh for the next entry.
  const bool written = file != nullptr && write(file) && std::fflush(file) == 0;
  if (file != nullptr && !written) {
    closeHeldLog();
  }
  noteLogWritable(written);
  return written;
}

void holdEntry(const char* format, std::va_list values) {
  HeldEntries& held = heldEntries();
  std::va_list measuring;
  va_copy(measuring, values);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length < 0 || held.text.size() + static_cast<std::size_t>(length) > kMaxHeldLogBytes) {
    ++held.dropped;
    return;
  }
  const std::size_t at = held.text.size();
  held.text.resize(at + static_cast<std::size_t>(length) + 1);
  std::vsnprintf(held.text.data() + at, static_cast<std::size_t>(length) + 1, format, values);
  held.text.pop_back();  // the terminating NUL
}

void writeHeldEntries(const HeldEntries& held) {
  if (!held.text.empty()) {
    writeToLogFile([&](std::FILE* file) {
      return std::fwrite(held.text.data(), 1, held.text.size(), file) == held.text.size();
    });
  }
  if (held.dropped > 0) {
    writeToLogFile([&](std::FILE* file) {
      return std::fprintf(file, "%zu entries logged before the start did not fit in memory and are lost\n",
                          held.dropped) >= 0;
    });
  }
}

}  // namespace

bool writeDebugLogV(const char* format, std::va_list values) {
  if (const DebugLogObserver observer = g_observer.load(); observer != nullptr) {
    observer();
  }
  ScopedMutexLock lock(logMutex());
  switch (g_target) {
    case DebugLogTarget::Nowhere:
      return true;
    case DebugLogTarget::Memory:
      holdEntry(format, values);
      return true;
    case DebugLogTarget::File:
      break;
  }
  return writeToLogFile([&](std::FILE* file) { return std::vfprintf(file, format, values) >= 0; });
}

void setDebugLogTarget(DebugLogTarget target) {
  ScopedMutexLock lock(logMutex());
  g_target = target;
  if (target == DebugLogTarget::Memory) {
    return;
  }
  if (target == DebugLogTarget::File) {
    writeHeldEntries(heldEntries());
  }
  heldEntries() = HeldEntries{};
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

void setDebugLogObserver(DebugLogObserver observer) { g_observer = observer; }

void restartDebugLog() {
  ScopedMutexLock lock(logMutex());
  closeHeldLog();
  g_firstCall = true;
  g_target = DebugLogTarget::File;
  heldEntries() = HeldEntries{};
}
