// Where a decoder reads a sound file from: a file of the kit's file layer, or bytes in memory (tests, fuzzing). The
// decoders read it as a stream, a block at a time, so that a file is never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sounddecode {

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  // Copies up to `size` bytes; returns how many (fewer at the end and after a read error).
  virtual std::size_t read(void* destination, std::size_t size) = 0;
  // whence: SEEK_SET, SEEK_CUR or SEEK_END. False, leaving the position alone, outside 0..size.
  virtual bool seek(std::int64_t offset, int whence) = 0;
  virtual std::int64_t tell() const = 0;
  // Bytes in the source; -1 when unknown.
  virtual std::int64_t size() = 0;
};

// The position a seek from `position` leads to in a source of `size` bytes; nothing when it would leave 0..size or
// `whence` is not one of SEEK_SET, SEEK_CUR and SEEK_END.
std::optional<std::int64_t> seekTarget(std::int64_t position, std::int64_t size, std::int64_t offset, int whence);

}  // namespace sounddecode
