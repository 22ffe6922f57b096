#include "utility/ReplacingFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include "platform/files/PathRules.h"
#include "utility/DebugLog.h"

namespace {

constexpr int kCreateAttempts = 8;
constexpr std::string_view kTemporarySuffix = ".vktmp";
constexpr std::size_t kRandomDigits = 16;

std::uint64_t randomWord() {
  static std::mutex mutex;
  static std::mt19937_64 generator{[] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }()};
  std::lock_guard<std::mutex> lock(mutex);
  return generator();
}

// The longest name the folder's file system takes, and never more than 255 bytes: FAT and exFAT report 1530 (the
// bytes their 255 UTF-16 units could take) while a name of more than 255 units fails, and 255 bytes of UTF-8 are
// never more than 255 units.
std::size_t longestNameWithin(long reportedNameMax) {
  constexpr std::size_t kLongestName = 255;
  return reportedNameMax > 0 ? std::min(static_cast<std::size_t>(reportedNameMax), kLongestName) : kLongestName;
}

// The target's name, cut so that the temporary name stays within the folder's name limit: a target whose name is
// near the limit can still be replaced. The cut never splits a UTF-8 character, and at least one byte of the name
// is kept (the random digits alone keep the names apart).
std::string nameKeptFrom(std::string_view name, std::size_t limit) {
  const std::size_t added = 1 + kRandomDigits + kTemporarySuffix.size();
  std::size_t kept = std::min(name.size(), limit > added ? limit - added : 1);
  while (kept > 1 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
    --kept;
  }
  return std::string(name.substr(0, std::max<std::size_t>(kept, 1)));
}

std::string temporaryPathFor(const std::string& targetPath) {
  const std::size_t nameStart = targetPath.rfind('/') + 1;  // 0 when the path has no folder
  const std::string folder = nameStart == 0 ? std::string(".") : targetPath.substr(0, nameStart);
  return targetPath.substr(0, nameStart) + temporaryFileNameFor(std::string_view(targetPath).substr(nameStart),
                                                                 pathconf(folder.c_str(), _PC_NAME_MAX));
}

bool isLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The file taking the target's place gets the target's permission bits: a file the user made private stays so. A
// failure here only leaves the default bits; the content matters more.
void keepTargetPermissions(int temporaryFile, const std::string& targetPath) {
  struct stat target {};
  if (stat(targetPath.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
    fchmod(temporaryFile, target.st_mode & 07777);
  }
}

}  // namespace

ReplacingFile::ReplacingFile(std::string osTargetPath) : fTargetPath(std::move(osTargetPath)) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::string path = temporaryPathFor(fTargetPath);
    // "x": never take over a file that exists, not even one of another copy of the program.
    fFile.reset(std::fopen(path.c_str(), "wbx"));
    if (fFile) {
      fTemporaryPath = path;
      // Held until the close: a sweep at the start of another copy leaves the file alone meanwhile.
      flock(fileno(fFile.get()), LOCK_EX | LOCK_NB);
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
  keepTargetPermissions(fileno(fFile.get()), fTargetPath);
  const bool written = std::ferror(fFile.get()) == 0 && std::fflush(fFile.get()) == 0;
  const bool closed = std::fclose(fFile.release()) == 0;
  fCommitted = written && closed && std::rename(fTemporaryPath.c_str(), fTargetPath.c_str()) == 0;
  platform::forgetFolderOf(fTargetPath);
  return fCommitted;
}

std::string temporaryFileNameFor(std::string_view targetName, long reportedNameMax) {
  char digits[kRandomDigits + 1];
  std::snprintf(digits, sizeof digits, "%016" PRIx64, randomWord());
  return nameKeptFrom(targetName, longestNameWithin(reportedNameMax)) + "." + digits + std::string(kTemporarySuffix);
}

bool isTemporaryFileName(std::string_view name) {
  if (!name.ends_with(kTemporarySuffix)) return false;
  name.remove_suffix(kTemporarySuffix.size());
  if (name.size() < kRandomDigits + 2) return false;  // at least one character of the target's name and a dot
  const std::string_view digits = name.substr(name.size() - kRandomDigits);
  return name[name.size() - kRandomDigits - 1] == '.' &&
         std::all_of(digits.begin(), digits.end(), isLowerHexDigit);
}

bool removeLeftoverTemporaryFile(const std::string& osPath) {
  const int descriptor = open(osPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool abandoned = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  const bool removed = abandoned && unlink(osPath.c_str()) == 0;
  close(descriptor);
  platform::forgetFolderOf(osPath);
  return removed;
}

void sweepTemporaryFiles(const std::string& osFolder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(osFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (isTemporaryFileName(name) && entry.is_regular_file(error) && removeLeftoverTemporaryFile(entry.path())) {
      LOG_INF("removed a temporary file left by an earlier run: %s", name.c_str());
    }
  }
}
