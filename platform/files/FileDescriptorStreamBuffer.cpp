/*
 * Refills the get area one block at a time from fNextOffset; seekpos only moves that offset and
 * empties the get area, so the next underflow reads there.
 */
#include "platform/files/FileDescriptorStreamBuffer.h"

#include <utility>

namespace platform {

FileDescriptorStreamBuffer::FileDescriptorStreamBuffer(std::optional<FileDescriptor> file)
    : fFile(std::move(file)), fBlock(fFile ? kBlockBytes : 0) {}

std::streambuf::int_type FileDescriptorStreamBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!fFile) return traits_type::eof();
  const std::int64_t got = fFile->readAt(fBlock.data(), fBlock.size(), fNextOffset);
  // Sticky: a later successful read, after a seek, does not clear it.
  fReadFailed = fReadFailed || got < 0;
  if (got <= 0) return traits_type::eof();
  fNextOffset += got;
  setg(fBlock.data(), fBlock.data(), fBlock.data() + got);
  return traits_type::to_int_type(*gptr());
}

std::streambuf::pos_type FileDescriptorStreamBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
  if (!fFile || (which & std::ios_base::in) == 0 || position < 0) return pos_type(off_type(-1));
  fNextOffset = position;
  setg(fBlock.data(), fBlock.data(), fBlock.data());
  return position;
}

}  // namespace platform
