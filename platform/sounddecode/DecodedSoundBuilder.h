// Collects decoded audio of any channel count into a DecodedSound's two-values-per-frame layout, under a length cap
// and in room taken once, and asks between blocks whether the decode is to stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

  // Room for the frames the file tells it holds (within the cap), or for the whole cap when it tells nothing (also
  // taken at the first block when this was not called). Taken once, before the first block: a buffer that doubled
  // as it grew would hold up to twice the limit's worth while copying. Room not written is address space only;
  // the system gives memory to the pages as they are written.
  void expect(std::optional<std::uint64_t> frames);
  // Appends one block of whole frames interleaved in the file's channel layout (a trailing partial frame is
  // dropped). kTooLong, appending nothing, when the sound would grow beyond the cap; kStopped, appending nothing,
  // when the limits' stop request says so. A stream that holds more than it told grows to the cap's room at once.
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
