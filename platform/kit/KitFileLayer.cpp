/*
 * Holds the operation table every kit file open goes through, starting as the plain loose-file
 * functions; an atomic pointer lets any thread swap or read a whole table.
 */
#include <atomic>

#include "platform/kit/KitFile.h"

namespace {

// Eof becomes the table's -1 at end; directory calls do nothing and find calls fail with -1.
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
  // Null restores the plain table, so the pointer is never null.
  g_layer.store(functions != nullptr ? functions : &kPlainFunctions);
}
