// A file opened through the kit's file layer in use (asset archives or loose files) and closed at the end of the
// scope: what the image and sound decoders' sources read from, a block at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kit/KitFile.h"

namespace kit {

class KitFileReader {
 public:
  // Opens the file; open() tells whether that worked. Every call on a file that did not open fails.
  explicit KitFileReader(const char* path);
  ~KitFileReader();
  KitFileReader(const KitFileReader&) = delete;
  KitFileReader& operator=(const KitFileReader&) = delete;

  bool open() const { return fHandle != 0; }
  // Up to n bytes; fewer at the end and after a read error.
  std::size_t read(void* destination, std::size_t n);
  // To a byte offset from the start (the layers differ beyond the end: check against size() first). False on
  // failure.
  bool seek(std::int64_t offset);
  // The position; -1 when unknown.
  std::int64_t tell() const;
  // Bytes in the file, asked once; -1 when unknown.
  std::int64_t size();

 private:
  const ArchiveStreamFunctions& fLayer;
  KitFileHandle fHandle;
  std::int64_t fSize = -2;  // -2: not asked yet
};

}  // namespace kit
