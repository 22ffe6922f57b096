// Whole sound files decoded to 16-bit memory: WAV (our own parser), Ogg Vorbis and MP3, told apart by content.
// Pure functions over bytes already in memory; the kit reads the files and keeps the results behind handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sounddecode {

struct DecodedSound {
  int rate = 0;      // the file's frames per second, > 0
  int channels = 0;  // the file's channel count, >= 1
  // Interleaved, always two values per frame on the signed 16-bit scale: the file's first two channels,
  // or the single channel twice for mono.
  std::vector<std::int16_t> frames;

  int frameCount() const { return static_cast<int>(frames.size() / 2); }
};

// What a decode may produce: `seconds` of sound at the file's own rate, and whatever the rate never more than
// `frames` (30 minutes at 192 kHz, about 1.4 GB of 16-bit stereo: a decompression bomb's bound). A sound beyond
// either is refused as soon as that is known: before decoding when the file tells its length, else at the limit.
struct DecodeLimits {
  std::size_t frames = std::size_t{30} * 60 * 192000;
  std::size_t seconds = 30 * 60;

  // The frames a sound at `rate` may have.
  std::size_t framesAt(int rate) const;
};

// Any thread. Nothing when the format is unknown, the file is damaged beyond its headers, a stream changes rate or
// channels midway, or the sound would exceed the limits. Damage inside the audio of Ogg and MP3 gives the audio
// the codec could recover. 0 frames is a valid result.
std::optional<DecodedSound> decodeSound(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

}  // namespace sounddecode
