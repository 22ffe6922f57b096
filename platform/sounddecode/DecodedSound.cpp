/*
 * Picks a decoder from the first bytes of a sound file and hands it the source rewound to its
 * start. The in-memory form wraps the bytes in a MemoryReader and takes the same path.
 * DecodeLimits turns its two bounds into a frame cap for a rate here.
 */
#include "platform/sounddecode/DecodedSound.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/sounddecode/DecodedSoundBuilder.h"
#include "platform/sounddecode/MemoryReader.h"
#include "platform/sounddecode/Mp3Decoder.h"
#include "platform/sounddecode/VorbisDecoder.h"
#include "platform/sounddecode/WavDecoder.h"

namespace sounddecode {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool startsWith(Bytes bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

bool isWav(Bytes bytes) {
  // "WAVE" is looked for at byte 8. A head shorter than 8 bytes gives an empty span there, so the
  // test fails instead of reading past it.
  return startsWith(bytes, "RIFF") && startsWith(bytes.subspan(std::min<std::size_t>(8, bytes.size())), "WAVE");
}

// An ID3v2 tag or an MPEG audio frame sync (11 set bits) right at the start.
bool isMp3(Bytes bytes) {
  if (startsWith(bytes, "ID3")) return true;
  return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
}

}  // namespace

std::size_t DecodeLimits::framesAt(int rate) const {
  if (rate <= 0) return 0;
  const auto perSecond = static_cast<std::size_t>(rate);
  // Compares against frames / rate so that seconds × rate is formed only when it fits. With the
  // defaults at 48000 Hz, 1800 is not above 1800, so the cap is 86,400,000 frames. At 192000 Hz,
  // 1800 is above 450, so the cap stays 86,400,000 frames, which is 7:30.
  return seconds > frames / perSecond ? frames : seconds * perSecond;
}

DecodeResult decodeSound(SoundSource& source, const DecodeLimits& limits) {
  if (source.size() < 0) return failed(DecodeFailure::kUnreadable, "the file cannot be opened");
  std::uint8_t head[12];
  if (!source.seek(0, SEEK_SET)) return failed(DecodeFailure::kUnreadable, "the file cannot be read");
  // The span holds only what was read, fewer than 12 bytes for a short file, so each test sees
  // only real bytes.
  const Bytes bytes(head, source.read(head, sizeof head));
  if (!source.seek(0, SEEK_SET)) return failed(DecodeFailure::kUnreadable, "the file cannot be read");
  if (isWav(bytes)) return decodeWav(source, limits);
  if (startsWith(bytes, "OggS")) return decodeVorbis(source, limits);
  if (isMp3(bytes)) return decodeMp3(source, limits);
  return failed(DecodeFailure::kUnreadable, "not a WAV, Ogg Vorbis or MP3 file");
}

DecodeResult decodeSound(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  MemoryReader reader(bytes);
  return decodeSound(reader, limits);
}

}  // namespace sounddecode
