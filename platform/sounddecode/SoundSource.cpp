#include "platform/sounddecode/SoundSource.h"

#include <cstdio>

namespace sounddecode {

std::optional<std::int64_t> seekTarget(std::int64_t position, std::int64_t size, std::int64_t offset, int whence) {
  std::int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = position;
  } else if (whence == SEEK_END) {
    base = size;
  } else if (whence != SEEK_SET) {
    return std::nullopt;
  }
  // Compared without forming base + offset, which a hostile offset would overflow.
  if (offset < -base || offset > size - base) return std::nullopt;
  return base + offset;
}

}  // namespace sounddecode
