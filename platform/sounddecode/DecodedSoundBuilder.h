// Collects decoded audio of any channel count into a DecodedSound's two-values-per-frame layout, under a length cap,
// and asks between blocks whether the decode is to stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/sounddecode/DecodedSound.h"

namespace sounddecode {

class DecodedSoundBuilder {
 public:
  // The cap: the frames `limits` allow at `rate`. `limits` must outlive the builder.
  DecodedSoundBuilder(int rate, int channels, const DecodeLimits& limits);

  int rate() const { return fSound.rate; }
  int channels() const { return fSound.channels; }
  // Frames a sound of this rate may have.
  std::size_t maxFrames() const { return fMaxFrames; }

  // Appends one block of whole frames interleaved in the file's channel layout (a trailing partial frame is
  // dropped). kTooLong, appending nothing, when the sound would grow beyond the cap; kStopped, appending nothing,
  // when the limits' stop request says so.
  DecodeFailure append(std::span<const std::int16_t> interleaved);
  DecodeResult finish() &&;

 private:
  DecodedSound fSound;
  const DecodeLimits& fLimits;
  std::size_t fMaxFrames;
};

// The result of a decode that failed.
inline DecodeResult failed(DecodeFailure failure) { return {std::nullopt, failure}; }

}  // namespace sounddecode
