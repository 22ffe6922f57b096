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

bool KitReadWholeFile(const char* path, std::string* out) {
  const ArchiveStreamFunctions& layer = GetKitFileLayer();
  KitFileHandle h = layer.open(path, 0, 1, 0);
  if (h == 0) return false;
  out->clear();
  char chunk[65536];
  bool ok = true;
  for (;;) {
    std::size_t got = layer.read(chunk, 1, sizeof chunk, h);
    if (got == static_cast<std::size_t>(-1)) {
      ok = false;
      break;
    }
    out->append(chunk, got);
    if (got < sizeof chunk) break;
  }
  layer.close(h);
  return ok;
}
