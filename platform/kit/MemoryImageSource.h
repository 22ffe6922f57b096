// Image bytes held in memory, read through the same interface as a file.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/kit/ImageSource.h"

namespace kit {

class MemoryImageSource final : public ImageSource {
 public:
  // The bytes must outlive the source.
  explicit MemoryImageSource(std::string_view bytes) : fBytes(bytes) {}

  std::size_t read(void* destination, std::size_t n) override {
    const std::size_t count = std::min(n, fBytes.size() - fOffset);
    std::memcpy(destination, fBytes.data() + fOffset, count);
    fOffset += count;
    return count;
  }
  bool seek(std::uint64_t offset) override {
    if (offset > fBytes.size()) return false;
    fOffset = static_cast<std::size_t>(offset);
    return true;
  }
  std::int64_t size() override { return static_cast<std::int64_t>(fBytes.size()); }

 private:
  std::string_view fBytes;
  std::size_t fOffset = 0;
};

}  // namespace kit
