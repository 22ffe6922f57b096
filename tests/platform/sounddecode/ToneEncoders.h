// Encodes test signals to Ogg Vorbis (libvorbisenc) and MP3 (libmp3lame) in memory, so the decoder tests need no
// binary fixtures and every parameter of a fixture is visible in the test.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace testtone {

// Interleaved 16-bit samples of `channels` channels, quality 0.5. Streams to be chained need distinct serials.
std::vector<std::uint8_t> encodeOggVorbis(std::span<const std::int16_t> samples, int channels, int rate,
                                          int serial = 1);
// CBR 128 kbit/s with the encoder's delay and padding written into its info frame (what gapless decoders read).
std::vector<std::uint8_t> encodeMp3(std::span<const std::int16_t> samples, int channels, int rate);
// The same without the info frame: a stream whose length is known only once it has been read.
std::vector<std::uint8_t> encodeMp3WithoutInfoFrame(std::span<const std::int16_t> samples, int channels, int rate);
// The Ogg stream with its last page made one that ends no packet (granule position -1, checksum redone): its length
// can no longer be read from its end.
std::vector<std::uint8_t> withoutFinalGranule(std::vector<std::uint8_t> ogg);

}  // namespace testtone
