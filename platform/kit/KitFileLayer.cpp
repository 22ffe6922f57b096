#include <atomic>

#include "platform/kit/KitFile.h"

namespace {

const ArchiveStreamFunctions kPlainFunctions = {
    KitPlainFileOpen,
    KitPlainFileClose,
    KitPlainFileTell,
    KitPlainFileSeek,
    KitPlainFileRead,
    [](KitFileHandle h) { return KitPlainFileEof(h) != 0 ? -1 : 0; },
    KitPlainFileIdleCheck,
    [](const char*) { return 0; },
    [](char* buffer) {
      if (buffer != nullptr) buffer[0] = '\0';
      return 0;
    },
    [](const char*, void*) { return -1; },
    [](int, void*) { return -1; },
    [](int) { return -1; },
};

std::atomic<const ArchiveStreamFunctions*> g_layer{&kPlainFunctions};

}  // namespace

const ArchiveStreamFunctions& GetKitFileLayer() { return *g_layer.load(); }

void SetKitFileLayer(const ArchiveStreamFunctions* functions) {
  g_layer.store(functions != nullptr ? functions : &kPlainFunctions);
}

std::int64_t KitFileSize(const ArchiveStreamFunctions& layer, KitFileHandle h) {
  const std::int64_t at = h != 0 ? layer.tell(h) : -1;
  if (at < 0 || layer.seek(h, 0, 2) != 0) return -1;
  const std::int64_t size = layer.tell(h);
  layer.seek(h, at, 0);
  return size;
}
