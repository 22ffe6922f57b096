// RIFF WAVE files: PCM 8, 16, 24 and 32-bit and IEEE float 32 and 64-bit, 1 to 8 channels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/sounddecode/DecodedSound.h"

namespace sounddecode {

// `bytes` start with "RIFF", size, "WAVE". Chunks are walked with every size checked against the buffer; a data
// chunk that claims more than the file holds is cut at the end of the file (a recording that was never closed).
std::optional<DecodedSound> decodeWav(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);

}  // namespace sounddecode
