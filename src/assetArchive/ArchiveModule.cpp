/*
 * Binds the kit's free-function hooks to one process-wide ArchiveFileLayer. Each stream operation
 * forwards to the layer, and initialisation and termination both reset it. The working-folder
 * hooks are answered here with the standard filesystem library, and the listing hooks with fixed
 * failures.
 */
#include "assetArchive/ArchiveModule.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "assetArchive/ArchiveFileLayer.h"
#include "assetArchive/KitPlainArchiveFile.h"

namespace {

constexpr std::size_t kCurrentDirBufferSize = 256;

// Built on the first call from any hook, with initialisation the language makes thread-safe, and
// kept until the process ends. Its archives are opened through the kit's plain file open.
ArchiveFileLayer& layer() {
  static ArchiveFileLayer instance(&KitPlainArchiveFile::open);
  return instance;
}

// Entries are matched to ArchiveStreamFunctions by position, so this order must follow its
// declaration.
const ArchiveStreamFunctions kArchiveStreamFunctions = {
    archiveStreamOpen,          archiveStreamClose,    archiveStreamTell,       archiveStreamSeek,
    archiveStreamRead,          archiveStreamEof,      archiveStreamIdleCheck,  archiveStreamSetCurrentDir,
    archiveStreamGetCurrentDir, archiveStreamFindFirst, archiveStreamFindNext, archiveStreamFindClose,
};

}  // namespace

const ArchiveStreamFunctions* initializeArchiveModule() {
  layer().reset();
  return &kArchiveStreamFunctions;
}

void terminateArchiveModule() { layer().reset(); }

int setArchiveExtension(const char* extension) { return layer().setArchiveExtension(extension); }
int setArchiveKeyString(const char* keyText) { return layer().setArchiveKeyString(keyText); }

KitFileHandle archiveStreamOpen(const char* path, int mode, int ignored, int async) {
  return layer().archiveStreamOpen(path, mode, ignored, async);
}
int archiveStreamClose(KitFileHandle handle) { return layer().archiveStreamClose(handle); }
std::int64_t archiveStreamTell(KitFileHandle handle) { return layer().archiveStreamTell(handle); }
int archiveStreamSeek(KitFileHandle handle, std::int64_t offset, int origin) {
  return layer().archiveStreamSeek(handle, offset, origin);
}
std::size_t archiveStreamRead(void* destination, std::size_t size, std::size_t count, KitFileHandle handle) {
  return layer().archiveStreamRead(destination, size, count, handle);
}
int archiveStreamEof(KitFileHandle handle) { return layer().archiveStreamEof(handle); }
int archiveStreamIdleCheck(KitFileHandle handle) { return layer().archiveStreamIdleCheck(handle); }

int archiveStreamSetCurrentDir(const char* path) {
  if (path == nullptr) return -1;
  std::error_code error;
  // The error_code overload reports failure instead of throwing, so a missing or unusable folder
  // becomes -1.
  std::filesystem::current_path(path, error);
  return error ? -1 : 0;
}

int archiveStreamGetCurrentDir(char* buffer) {
  if (buffer == nullptr) return -1;
  std::error_code error;
  const std::string cwd = std::filesystem::current_path(error).string();
  // The size check keeps the copy and its terminator inside the kit's 256-byte buffer: a
  // 255-character folder copies 256 bytes, and a 256-character one is refused.
  if (error || cwd.size() >= kCurrentDirBufferSize) return -1;
  std::memcpy(buffer, cwd.c_str(), cwd.size() + 1);
  return 0;
}

int archiveStreamFindFirst(const char*, void*) { return -1; }
int archiveStreamFindNext(int, void*) { return -1; }
int archiveStreamFindClose(int) { return -1; }
