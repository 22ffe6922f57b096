#include "platform/sounddecode/MemoryReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sounddecode {

std::size_t MemoryReader::read(void* dst, std::size_t size) {
  const std::size_t n = std::min(size, fBytes.size() - fPosition);
  if (n > 0) std::memcpy(dst, fBytes.data() + fPosition, n);
  fPosition += n;
  return n;
}

bool MemoryReader::seek(std::int64_t offset, int whence) {
  std::int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = tell();
  } else if (whence == SEEK_END) {
    base = static_cast<std::int64_t>(fBytes.size());
  } else if (whence != SEEK_SET) {
    return false;
  }
  // Compared without forming base + offset, which a hostile offset would overflow.
  const auto size = static_cast<std::int64_t>(fBytes.size());
  if (offset < -base || offset > size - base) return false;
  fPosition = static_cast<std::size_t>(base + offset);
  return true;
}

}  // namespace sounddecode
