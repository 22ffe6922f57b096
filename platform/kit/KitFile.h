// The kit's file layer: every file the kit opens goes through one table of twelve stream operations, which the
// asset archive layer fills in at DxLib_Init. Below it, the kit's plain file functions serve loose files (and the
// archive files themselves) with the path rules of the system code page.
//
// Handles are unsigned and 0 means failure. Paths are CP932 with "\" or "/" as separators.
#pragma once

#include <cstddef>
#include <cstdint>

using KitFileHandle = std::uint32_t;

struct ArchiveStreamFunctions {
  KitFileHandle (*open)(const char* path, int mode, int ignored, int async);  // 0 = failure
  int (*close)(KitFileHandle h);                                               // 0; -1
  std::int64_t (*tell)(KitFileHandle h);                                       // position; -1
  int (*seek)(KitFileHandle h, std::int64_t offset, int origin);              // origin 0 start, 1 current, 2 end
  std::size_t (*read)(void* dst, std::size_t size, std::size_t count, KitFileHandle h);  // whole items; -1 as size_t
  int (*eof)(KitFileHandle h);                                                  // -1 at the end, else 0
  int (*idleCheck)(KitFileHandle h);                                            // 1
  int (*setCurrentDir)(const char* path);
  int (*getCurrentDir)(char* buffer);
  int (*findFirst)(const char* pattern, void* result);
  int (*findNext)(int findHandle, void* result);
  int (*findClose)(int findHandle);
};

// The table in use: the archive layer's once DxLib_Init installed it, else the plain functions below.
const ArchiveStreamFunctions& GetKitFileLayer();
// Installs a table (null restores the plain functions). Used by DxLib_Init, ShutdownKit and tests.
void SetKitFileLayer(const ArchiveStreamFunctions* functions);

// The plain file functions: loose files through the path rules. Any thread; one handle, one thread at a time.
KitFileHandle KitPlainFileOpen(const char* path, int mode, int useCache, int async);  // 0 = failure
int KitPlainFileClose(KitFileHandle h);
std::int64_t KitPlainFileTell(KitFileHandle h);
int KitPlainFileSeek(KitFileHandle h, std::int64_t offset, int origin);
std::size_t KitPlainFileRead(void* dst, std::size_t size, std::size_t count, KitFileHandle h);
int KitPlainFileEof(KitFileHandle h);  // non-zero at the end
int KitPlainFileIdleCheck(KitFileHandle h);  // 1
