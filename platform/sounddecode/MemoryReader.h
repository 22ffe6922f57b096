// A read cursor over bytes in memory, for the codecs' stream callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sounddecode {

class MemoryReader {
 public:
  explicit MemoryReader(std::span<const std::uint8_t> bytes) : fBytes(bytes) {}

  // Copies up to `size` bytes; returns how many.
  std::size_t read(void* dst, std::size_t size);
  // whence: SEEK_SET, SEEK_CUR or SEEK_END. False, leaving the position alone, outside 0..size.
  bool seek(std::int64_t offset, int whence);
  std::int64_t tell() const { return static_cast<std::int64_t>(fPosition); }

 private:
  std::span<const std::uint8_t> fBytes;
  std::size_t fPosition = 0;
};

}  // namespace sounddecode
