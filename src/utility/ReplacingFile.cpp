#include "utility/ReplacingFile.h"

#include <cerrno>
#include <cinttypes>
#include <mutex>
#include <random>

namespace {

constexpr int kCreateAttempts = 8;

std::uint64_t randomWord() {
  static std::mutex mutex;
  static std::mt19937_64 generator{[] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }()};
  std::lock_guard<std::mutex> lock(mutex);
  return generator();
}

}  // namespace

std::string makeUniqueFileName(const std::string& prefix, const std::string& suffix) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016" PRIx64, randomWord());
  return prefix + digits + suffix;
}

ReplacingFile::ReplacingFile(std::string osTargetPath) : fTargetPath(std::move(osTargetPath)) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::string path = makeUniqueFileName(fTargetPath + ".", ".tmp");
    // "x": never take over a file that exists, not even one of another copy of the program.
    fFile.reset(std::fopen(path.c_str(), "wbx"));
    if (fFile) {
      fTemporaryPath = path;
      return;
    }
    if (errno != EEXIST) {
      return;
    }
  }
}

ReplacingFile::~ReplacingFile() {
  if (!fCommitted && !fTemporaryPath.empty()) {
    fFile.reset();
    std::remove(fTemporaryPath.c_str());
  }
}

bool ReplacingFile::commit() {
  if (!fFile) {
    return false;
  }
  const bool written = std::ferror(fFile.get()) == 0 && std::fflush(fFile.get()) == 0;
  const bool closed = std::fclose(fFile.release()) == 0;
  fCommitted = written && closed && std::rename(fTemporaryPath.c_str(), fTargetPath.c_str()) == 0;
  return fCommitted;
}
