/*
 * Reads and seeks within a span of bytes, with seekTarget keeping the position inside 0..size.
 */
#include "platform/sounddecode/MemoryReader.h"

#include <algorithm>
#include <cstring>

namespace sounddecode {

std::size_t MemoryReader::read(void* destination, std::size_t size) {
  // The position never passes the size, so this subtraction cannot wrap; at the end, 0 bytes are
  // read.
  const std::size_t n = std::min(size, fBytes.size() - fPosition);
  if (n > 0) std::memcpy(destination, fBytes.data() + fPosition, n);
  fPosition += n;
  return n;
}

bool MemoryReader::seek(std::int64_t offset, int whence) {
  const std::optional<std::int64_t> target = seekTarget(tell(), size(), offset, whence);
  if (!target) return false;
  fPosition = static_cast<std::size_t>(*target);
  return true;
}

}  // namespace sounddecode
