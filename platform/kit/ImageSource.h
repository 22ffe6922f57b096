// Where the bytes of an image come from: a file of the kit's file layer, or bytes in memory (tests, fuzzing).
// The decoders read it as a stream, and seek back to its start once after looking at the header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

class ImageSource {
 public:
  virtual ~ImageSource() = default;
  // Up to n bytes; fewer at the end of the source and after a read error.
  virtual std::size_t read(void* destination, std::size_t n) = 0;
  // To a byte offset from the start. False when the source cannot go there.
  virtual bool seek(std::uint64_t offset) = 0;
  // Bytes in the source; -1 when unknown.
  virtual std::int64_t size() = 0;
};

}  // namespace kit
