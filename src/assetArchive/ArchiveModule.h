// The asset archive layer as the kit reaches it: the four hooks the program's entry point registers in KitHooks
// (initialisation returns the table of twelve stream operations), over one process-wide archive file layer whose
// archive files are read through the kit's plain file functions.
#pragma once

#include <cstdint>

#include "platform/kit/KitFile.h"

// At the kit's initialisation: the stream operations every file open goes through. A second call without a
// termination in between returns the same table.
const ArchiveStreamFunctions* initializeArchiveModule();
// At the kit's end: closes every archive that no open file uses. Both forget which folders had no archive.
void terminateArchiveModule();
int setArchiveExtension(const char* extension);
int setArchiveKeyString(const char* keyText);

KitFileHandle archiveStreamOpen(const char* path, int mode, int ignored, int async);
int archiveStreamClose(KitFileHandle handle);
std::int64_t archiveStreamTell(KitFileHandle handle);
int archiveStreamSeek(KitFileHandle handle, std::int64_t offset, int origin);
std::size_t archiveStreamRead(void* destination, std::size_t size, std::size_t count, KitFileHandle handle);
int archiveStreamEof(KitFileHandle handle);
int archiveStreamIdleCheck(KitFileHandle handle);
// Sets the process's working folder (the path as the system gives it). 0; -1.
int archiveStreamSetCurrentDir(const char* path);
// Writes the working folder, at most 255 bytes and a terminator, into a buffer of 256. 0; -1.
int archiveStreamGetCurrentDir(char* buffer);
// Listing folders is not offered: the system never lists through the file layer. -1.
int archiveStreamFindFirst(const char* pattern, void* result);
int archiveStreamFindNext(int findHandle, void* result);
int archiveStreamFindClose(int findHandle);
