// Collects decoded audio of any channel count into a DecodedSound's two-values-per-frame layout, under a length cap,
// in room that grows in bounded steps without copying, and asks between blocks whether the decode is to stop. The
// first failure (beyond the cap, no memory, a stop) is kept and given by finish(), with its reason in words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/sounddecode/DecodedSound.h"

namespace sounddecode {

class DecodedSoundBuilder {
 public:
  // The cap: the frames `limits` allow at `rate`. `limits` must outlive the builder.
  DecodedSoundBuilder(int rate, int channels, const DecodeLimits& limits);

  int rate() const { return fSound.rate; }
  int channels() const { return fSound.channels; }

  // The length the file tells, when it tells one: beyond the cap it fails the decode (false) before any audio is
  // read; else room for it is taken at once, so that a sound of a told length grows no further. False too when
  // the system gives no memory for it.
  bool expect(std::optional<std::uint64_t> frames);
  // Appends one block of whole frames interleaved in the file's channel layout (a trailing partial frame is
  // dropped). False, appending nothing, when the sound would grow beyond the cap, when the limits' stop request
  // says so, when there is no memory for it, or after an earlier failure. A sound of unknown length (or one that
  // holds more than it told) takes more room as it goes, at most a quarter more or 8 MiB at a time.
  bool append(std::span<const std::int16_t> interleaved);
  // The sound, its room cut to what it holds; or the first failure.
  DecodeResult finish() &&;

 private:
  bool fail(DecodeFailure failure, std::string reason);
  bool tooLong(std::optional<std::uint64_t> toldFrames);
  bool makeRoom(std::size_t frames);

  DecodedSound fSound;
  const DecodeLimits& fLimits;
  std::size_t fMaxFrames;
  DecodeResult fFailure;
};

// The result of a decode that failed, with its reason for the log.
inline DecodeResult failed(DecodeFailure failure, std::string reason) {
  return {std::nullopt, failure, std::move(reason)};
}

}  // namespace sounddecode
