/*
 * Narrows the image source's unsigned seek offset to the reader's signed one, refusing offsets
 * that would turn negative.
 */
#include "platform/kit/KitFileImageSource.h"

#include <limits>

namespace kit {

bool KitFileImageSource::seek(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  return fFile.seek(static_cast<std::int64_t>(offset));
}

}  // namespace kit
