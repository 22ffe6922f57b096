/*
 * Each reader keeps the layer table it was opened with, so a later SetKitFileLayer does not change
 * how its handle is read or closed.
 */
#include "platform/kit/KitFileReader.h"

namespace kit {

KitFileReader::KitFileReader(const char* path)
    : fLayer(GetKitFileLayer()), fHandle(path != nullptr ? fLayer.open(path, 0, 1, 0) : 0) {}

KitFileReader::~KitFileReader() {
  if (fHandle != 0) fLayer.close(fHandle);
}

std::size_t KitFileReader::read(void* destination, std::size_t n) {
  if (fHandle == 0) return 0;
  const std::size_t got = fLayer.read(destination, 1, n, fHandle);
  // A read failure of -1 comes back as 0 bytes.
  return got == static_cast<std::size_t>(-1) ? 0 : got;
}

bool KitFileReader::seek(std::int64_t offset) { return fHandle != 0 && fLayer.seek(fHandle, offset, 0) == 0; }

std::int64_t KitFileReader::tell() const { return fHandle != 0 ? fLayer.tell(fHandle) : -1; }

std::int64_t KitFileReader::size() {
  // -2 means not asked yet: the seek to the end runs once, and a failure caches -1.
  if (fSize != -2) return fSize;
  fSize = -1;
  const std::int64_t at = tell();
  if (at >= 0 && fLayer.seek(fHandle, 0, 2) == 0) {
    fSize = fLayer.tell(fHandle);
    // Restores the position so that size() leaves the read cursor where it was.
    fLayer.seek(fHandle, at, 0);
  }
  return fSize;
}

}  // namespace kit
