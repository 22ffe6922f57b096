#include "platform/kitsound/KitFileSoundSource.h"

#include <cstdio>

KitFileSoundSource::KitFileSoundSource(const char* path)
    : fLayer(GetKitFileLayer()), fHandle(path != nullptr ? fLayer.open(path, 0, 1, 0) : 0) {}

KitFileSoundSource::~KitFileSoundSource() {
  if (fHandle != 0) fLayer.close(fHandle);
}

std::size_t KitFileSoundSource::read(void* destination, std::size_t size) {
  if (fHandle == 0) return 0;
  const std::size_t got = fLayer.read(destination, 1, size, fHandle);
  return got == static_cast<std::size_t>(-1) ? 0 : got;
}

// The layers differ beyond the end (the archive layer stops there, a loose file goes past it): the target is
// checked here, so every source refuses the same seeks.
bool KitFileSoundSource::seek(std::int64_t offset, int whence) {
  const std::int64_t end = size();
  if (end < 0) return false;
  const std::optional<std::int64_t> target = sounddecode::seekTarget(tell(), end, offset, whence);
  return target && fLayer.seek(fHandle, *target, 0) == 0;
}

std::int64_t KitFileSoundSource::tell() const { return fHandle != 0 ? fLayer.tell(fHandle) : -1; }

std::int64_t KitFileSoundSource::size() {
  if (fSize == -2) fSize = KitFileSize(fLayer, fHandle);
  return fSize;
}
