#include "platform/files/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace platform {

std::optional<FileDescriptor> FileDescriptor::openRegularFile(const std::string& osPath, OpenFailure* failure) {
  OpenFailure ignored;
  OpenFailure& why = failure != nullptr ? *failure : ignored;
  // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none comes.
  const int fd = ::open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  why = OpenFailure::CannotOpen;
  if (fd < 0) return std::nullopt;
  FileDescriptor file(fd, 0, 0);
  struct stat info;
  if (fstat(fd, &info) != 0) return std::nullopt;
  if (!S_ISREG(info.st_mode)) {
    why = OpenFailure::NotRegularFile;
    return std::nullopt;
  }
  // Reads of a regular file do not block anyway; the flag goes so that no file system can answer EAGAIN.
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return std::nullopt;
  file.device_ = info.st_dev;
  file.inode_ = info.st_ino;
  why = OpenFailure::None;
  return file;
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), device_(other.device_), inode_(other.inode_) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t FileDescriptor::size() const {
  struct stat info;
  if (fstat(fd_, &info) != 0) return -1;
  return info.st_size;
}

std::int64_t FileDescriptor::readAt(void* dst, std::size_t length, std::int64_t offset) const {
  constexpr std::size_t kLargestRead = std::numeric_limits<ssize_t>::max();
  if (offset < 0) return -1;
  // Nothing lies beyond the largest file offset; keeps offset + length from overflowing.
  length = std::min<std::uint64_t>(length, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() - offset));
  auto* out = static_cast<unsigned char*>(dst);
  std::size_t done = 0;
  while (done < length) {
    const std::size_t want = std::min(length - done, kLargestRead);
    const ssize_t got = pread(fd_, out + done, want, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return done > 0 ? static_cast<std::int64_t>(done) : -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace platform
