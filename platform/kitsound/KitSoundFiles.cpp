// The path entry points of KitSound.h: the whole file is read through the kit's file layer (archives first),
// then decoded from memory.
#include <string>

#include "platform/kit/KitFile.h"
#include "platform/kitsound/KitSound.h"
#include "platform/kitsound/KitSoundInternal.h"

namespace {

std::span<const std::uint8_t> asBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

int LoadSoundFile(const char* path, int bufferCount) {
  std::string bytes;
  if (path == nullptr || !KitReadWholeFile(path, &bytes)) return -1;
  return KitLoadSoundFromMemory(asBytes(bytes), bufferCount);
}

int DecodeSoundToMemory(const char* path) {
  std::string bytes;
  if (path == nullptr || !KitReadWholeFile(path, &bytes)) return -1;
  return KitDecodeSoundFromMemory(asBytes(bytes));
}
