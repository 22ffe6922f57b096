// The 16-byte PCM wave format as a WAV file's "fmt " chunk holds it, in the same field order and widths; the
// engine hands its device format to the wave record in this shape.
#pragma once

#include <cstdint>

namespace soundManagement {

struct PcmWaveFormat {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSec = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
};

}  // namespace soundManagement
