// Ogg Vorbis through libvorbisfile, read from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/sounddecode/DecodedSound.h"

namespace sounddecode {

// Every link of a chained stream must share the first link's rate and channels.
std::optional<DecodedSound> decodeVorbis(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);

}  // namespace sounddecode
