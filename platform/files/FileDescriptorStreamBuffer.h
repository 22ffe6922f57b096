// A read-only stream buffer over an open file descriptor: the file is read in blocks through positional reads, so
// a stream over it holds one block in memory whatever the file's size. Seeks go to an absolute position only.
#pragma once

#include <optional>
#include <streambuf>
#include <vector>

#include "platform/files/FileDescriptor.h"

namespace platform {

class FileDescriptorStreamBuffer : public std::streambuf {
 public:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  // Reads nothing when there is no file.
  explicit FileDescriptorStreamBuffer(std::optional<FileDescriptor> file);

  // True once a read failed (the stream then ended there).
  bool readFailed() const { return fReadFailed; }
  // The file's current size in bytes; -1 without a file or when it cannot be known.
  std::int64_t fileSize() const { return fFile ? fFile->size() : -1; }

 protected:
  int_type underflow() override;
  // The next read starts at the position; the block read so far is dropped.
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

 private:
  std::optional<FileDescriptor> fFile;
  std::vector<char> fBlock;
  std::int64_t fNextOffset = 0;
  bool fReadFailed = false;
};

}  // namespace platform
