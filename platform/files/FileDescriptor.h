// An open read-only OS file descriptor, closed with its owner. Read only with positional reads, so one descriptor
// can serve any number of streams, each with its own position.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/OpenFailure.h"

namespace platform {

class FileDescriptor {
 public:
  // Empty unless `osPath` is a regular file that can be opened for reading; `failure`, when given, says why. The open
  // never blocks: a FIFO, a device or a folder under the name is opened without waiting and refused on what the
  // open descriptor is, so that no other file can take its place between a check and the open.
  static std::optional<FileDescriptor> openRegularFile(const std::string& osPath, OpenFailure* failure = nullptr);

  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  // Identity of the file on disk, to share one descriptor among opens of the same file.
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }

  // Current size; -1 when it cannot be known.
  std::int64_t size() const;
  // Reads up to `length` bytes at `offset`, fewer only at the end of the file; -1 on a read error with nothing read.
  std::int64_t readAt(void* dst, std::size_t length, std::int64_t offset) const;

 private:
  FileDescriptor(int fd, dev_t device, ino_t inode) : fd_(fd), device_(device), inode_(inode) {}

  int fd_;
  dev_t device_;
  ino_t inode_;
};

}  // namespace platform
