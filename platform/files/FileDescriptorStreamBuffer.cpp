#include "platform/files/FileDescriptorStreamBuffer.h"

#include <utility>

namespace platform {

FileDescriptorStreamBuffer::FileDescriptorStreamBuffer(std::optional<FileDescriptor> file)
    : fFile(std::move(file)), fBlock(fFile ? kBlockBytes : 0) {}

std::streambuf::int_type FileDescriptorStreamBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!fFile) return traits_type::eof();
  const std::int64_t got = fFile->readAt(fBlock.data(), fBlock.size(), fNextOffset);
  fReadFailed = fReadFailed || got < 0;
  if (got <= 0) return traits_type::eof();
  fNextOffset += got;
  setg(fBlock.data(), fBlock.data(), fBlock.data() + got);
  return traits_type::to_int_type(*gptr());
}

}  // namespace platform
