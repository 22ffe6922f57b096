#include "platform/kit/KitFileImageSource.h"

#include <limits>

namespace kit {

KitFileImageSource::KitFileImageSource(const char* path)
    : fLayer(GetKitFileLayer()), fHandle(path != nullptr ? fLayer.open(path, 0, 1, 0) : 0) {}

KitFileImageSource::~KitFileImageSource() {
  if (fHandle != 0) fLayer.close(fHandle);
}

std::size_t KitFileImageSource::read(void* destination, std::size_t n) {
  if (fHandle == 0) return 0;
  const std::size_t got = fLayer.read(destination, 1, n, fHandle);
  return got == static_cast<std::size_t>(-1) ? 0 : got;
}

bool KitFileImageSource::seek(std::uint64_t offset) {
  if (fHandle == 0 || offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  return fLayer.seek(fHandle, static_cast<std::int64_t>(offset), 0) == 0;
}

std::int64_t KitFileImageSource::size() {
  if (fSize == -2) fSize = KitFileSize(fLayer, fHandle);
  return fSize;
}

}  // namespace kit
