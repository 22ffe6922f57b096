// MPEG audio layer III (and I/II) through libmpg123, read from memory, with the encoder's gapless information
// honoured so the sample count matches the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/sounddecode/DecodedSound.h"

namespace sounddecode {

// Nothing when no frame decodes or the rate or channels change midway.
std::optional<DecodedSound> decodeMp3(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);

}  // namespace sounddecode
