// A sound file's bytes already in memory, read as a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/sounddecode/SoundSource.h"

namespace sounddecode {

class MemoryReader final : public SoundSource {
 public:
  // The bytes must outlive the reader.
  explicit MemoryReader(std::span<const std::uint8_t> bytes) : fBytes(bytes) {}

  std::size_t read(void* destination, std::size_t size) override;
  bool seek(std::int64_t offset, int whence) override;
  std::int64_t tell() const override { return static_cast<std::int64_t>(fPosition); }
  std::int64_t size() override { return static_cast<std::int64_t>(fBytes.size()); }

 private:
  std::span<const std::uint8_t> fBytes;
  std::size_t fPosition = 0;
};

}  // namespace sounddecode
