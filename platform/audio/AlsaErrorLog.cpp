#include "platform/audio/AlsaErrorLog.h"

#include <alsa/asoundlib.h>
#include <semaphore.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/audio/AudioLog.h"

// ALSA's header declares this one outside its extern "C" block: it is reached by its C name.
extern "C" snd_local_error_handler_t alsaSetLocalErrorHandler(snd_local_error_handler_t handler) __asm__(
    "snd_lib_error_set_local");

namespace {

// One kind of ALSA message: its source place, and the text of its first occurrence.
struct AlsaErrorKind {
  enum State : int { kFilling, kReady };
  std::atomic<int> state{kFilling};
  int line = 0;
  int error = 0;  // errno of a system error, 0 for none; its text is looked up by the logging thread
  std::array<char, 48> file{};
  std::array<char, 64> function{};
  std::array<char, 256> text{};

  bool isPlace(const char* placeFile, int placeLine, const char* placeFunction) const {
    return line == placeLine && std::strcmp(file.data(), placeFile) == 0 &&
           std::strcmp(function.data(), placeFunction) == 0;
  }
  bool samePlaceAs(const AlsaErrorKind& other) const {
    return isPlace(other.file.data(), other.line, other.function.data());
  }
};

template <std::size_t size>
void copyTruncated(std::array<char, size>& into, const char* text) {
  std::snprintf(into.data(), size, "%s", text != nullptr ? text : "");
}

// Lives for the whole process and is never destroyed: ALSA may complain while the process exits (a device closed by
// a static destructor), and the logging thread may still be writing then.
class AlsaErrorTable {
 public:
  static AlsaErrorTable& instance() {
    static auto* table = new AlsaErrorTable;
    return *table;
  }

  // Any thread, wait-free apart from the text's formatting, which neither allocates nor locks (plain conversions into
  // a fixed buffer). A kind seen before is dropped at once.
  void record(const char* file, int line, const char* function, int error, const char* format, std::va_list values) {
    const std::size_t claimed = std::min(fClaimed.load(std::memory_order_acquire), kKinds);
    for (std::size_t at = 0; at < claimed; ++at) {
      const AlsaErrorKind& kind = fKinds[at];
      if (kind.state.load(std::memory_order_acquire) == AlsaErrorKind::kReady && kind.isPlace(file, line, function)) {
        return;
      }
    }
    const std::size_t at = fClaimed.fetch_add(1, std::memory_order_acq_rel);
    if (at >= kKinds) {
      if (!fOverflowed.exchange(true, std::memory_order_acq_rel)) {
        sem_post(&fWake);
      }
      return;
    }
    AlsaErrorKind& kind = fKinds[at];
    copyTruncated(kind.file, file);
    copyTruncated(kind.function, function);
    kind.line = line;
    kind.error = error;
    std::vsnprintf(kind.text.data(), kind.text.size(), format != nullptr ? format : "", values);
    kind.state.store(AlsaErrorKind::kReady, std::memory_order_release);
    sem_post(&fWake);
  }

  // Any thread but the logging one. Returns once every kind recorded so far is written (a kind still being filled
  // on another thread is waited for), or after about a second when the logging thread cannot run.
  void waitUntilWritten() const {
    constexpr int kChecks = 1000;
    for (int check = 0; check < kChecks && !allWritten(); ++check) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Any thread, at most once: the thread that writes the kinds.
  void startLogging() {
    std::call_once(fLoggerStarted, [this] {
      try {
        std::thread(&AlsaErrorTable::logForEver, this).detach();
      } catch (const std::system_error&) {
        appendAudioLog("sound: ALSA's messages cannot be logged: no thread for them");
      }
    });
  }

 private:
  static constexpr std::size_t kKinds = 64;

  AlsaErrorTable() { sem_init(&fWake, 0, 0); }

  bool allWritten() const {
    return fWritten.load(std::memory_order_acquire) == std::min(fClaimed.load(std::memory_order_acquire), kKinds) &&
           fOverflowed.load(std::memory_order_acquire) == fOverflowWritten.load(std::memory_order_acquire);
  }

  // The logging thread. A kind still being filled is waited for: its own wake-up follows.
  [[noreturn]] void logForEver() {
    for (;;) {
      while (sem_wait(&fWake) != 0) {
      }
      for (std::size_t at = fWritten.load(std::memory_order_relaxed);
           at < kKinds && fKinds[at].state.load(std::memory_order_acquire) == AlsaErrorKind::kReady; ++at) {
        writeUnlessWritten(at);
        fWritten.store(at + 1, std::memory_order_release);
      }
      if (fOverflowed.load(std::memory_order_acquire) && !fOverflowWritten.load(std::memory_order_relaxed)) {
        appendAudioLog("sound: ALSA reported more than %zu kinds of error; the further kinds are not logged", kKinds);
        fOverflowWritten.store(true, std::memory_order_release);
      }
    }
  }

  // Two threads that met a new kind at the same moment each took a place for it: the kind is written once.
  void writeUnlessWritten(std::size_t at) {
    const AlsaErrorKind& kind = fKinds[at];
    for (std::size_t earlier = 0; earlier < at; ++earlier) {
      if (fKinds[earlier].samePlaceAs(kind)) {
        return;
      }
    }
    appendAudioLog("sound: ALSA lib %s:%d:(%s) %s%s%s", kind.file.data(), kind.line, kind.function.data(),
                   kind.text.data(), kind.error != 0 ? ": " : "", kind.error != 0 ? snd_strerror(kind.error) : "");
  }

  std::array<AlsaErrorKind, kKinds> fKinds{};
  std::atomic<std::size_t> fClaimed{0};
  std::atomic<bool> fOverflowed{false};
  std::atomic<std::size_t> fWritten{0};  // the logging thread's
  std::atomic<bool> fOverflowWritten{false};  // the logging thread's
  sem_t fWake{};  // posted for each kind ready to be written; sem_post is safe on any thread
  std::once_flag fLoggerStarted;
};

// A thread that silenced ALSA for itself (ALSA's own device listing does, while it tries devices that need not be
// there) keeps its handler, as under ALSA's default one; the handler is looked up by setting it back at once.
void recordAlsaError(const char* file, int line, const char* function, int error, const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  const snd_local_error_handler_t local = alsaSetLocalErrorHandler(nullptr);
  alsaSetLocalErrorHandler(local);
  if (local != nullptr) {
    local(file, line, function, error, format, values);
  } else {
    AlsaErrorTable::instance().record(file, line, function, error, format, values);
  }
  va_end(values);
}

}  // namespace

void RouteAlsaErrorsToAudioLog(bool on) {
  AlsaErrorTable& table = AlsaErrorTable::instance();
  if (on) {
    table.startLogging();
    snd_lib_error_set_handler(recordAlsaError);
  } else {
    snd_lib_error_set_handler(nullptr);
    table.waitUntilWritten();
  }
}
