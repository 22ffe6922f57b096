// Collects decoded audio of any channel count into a DecodedSound's two-values-per-frame layout, under a length cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/sounddecode/DecodedSound.h"

namespace sounddecode {

class DecodedSoundBuilder {
 public:
  // The cap: the frames `limits` allow at `rate`.
  DecodedSoundBuilder(int rate, int channels, const DecodeLimits& limits);

  int rate() const { return fSound.rate; }
  int channels() const { return fSound.channels; }

  // Appends whole frames interleaved in the file's channel layout (a trailing partial frame is dropped).
  // False, appending nothing, when the sound would grow beyond the cap.
  bool append(std::span<const std::int16_t> interleaved);
  // A hint when the length is known up front.
  void reserve(std::size_t frames);
  DecodedSound finish() &&;

 private:
  DecodedSound fSound;
  std::size_t fMaxFrames;
};

}  // namespace sounddecode
