// Whole sound files decoded to 16-bit memory: WAV (our own parser), Ogg Vorbis and MP3, told apart by content.
// The file is read as a stream (SoundSource.h), never held whole; the kit keeps the results behind handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/sounddecode/SampleBuffer.h"
#include "platform/sounddecode/SoundSource.h"

namespace sounddecode {

struct DecodedSound {
  int rate = 0;      // the file's frames per second, > 0
  int channels = 0;  // the file's channel count, >= 1
  // Interleaved, always two values per frame on the signed 16-bit scale: the file's first two channels,
  // or the single channel twice for mono.
  SampleBuffer frames;

  int frameCount() const { return static_cast<int>(frames.size() / 2); }
};

// What a decode may produce: `seconds` of sound at the file's own rate, and whatever the rate never more than
// `frames`: the memory of 30 minutes at 48 kHz (about 330 MiB of 16-bit stereo), so that a sound of a higher rate
// lasts less (7:30 at 192 kHz) and a file cannot make the game hold more than a long music at the device's rate. A
// sound beyond either is refused as soon as that is known: before reading its audio when the file tells its
// length, else as soon as the decoded length passes the limit.
struct DecodeLimits {
  static constexpr int kMemoryRate = 48000;  // the rate at which `frames` lasts `seconds` by default

  std::size_t frames = std::size_t{30} * 60 * kMemoryRate;
  std::size_t seconds = 30 * 60;
  // Asked between blocks of audio: a decode stops as soon as it says so (the kit: the window was closed).
  std::function<bool()> stopRequested = nullptr;

  // The frames a sound at `rate` may have.
  std::size_t framesAt(int rate) const;
};

enum class DecodeFailure {
  kNone,
  kUnreadable,  // not a format we know, damaged beyond its headers, or a stream that changes format midway
  kTooLong,     // beyond the limits
  kStopped,     // stopRequested said so
  kNoMemory,    // the system gave no memory for the decoded sound
};

struct DecodeResult {
  std::optional<DecodedSound> sound = std::nullopt;
  DecodeFailure failure = DecodeFailure::kNone;  // why there is no sound
  // The same in words, for the log: which fault of the file or which bound ("longer than 30:00 (the file tells
  // 31:00)"); empty when there is a sound.
  std::string reason = {};
};

// Any thread. Damage inside the audio of Ogg and MP3 gives the audio the codec could recover. 0 frames is a valid
// result. The source is read from its start.
DecodeResult decodeSound(SoundSource& source, const DecodeLimits& limits = {});
// The same on bytes in memory.
DecodeResult decodeSound(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

}  // namespace sounddecode
