#include "platform/sounddecode/DecodedSoundBuilder.h"

#include <utility>

namespace sounddecode {

DecodedSoundBuilder::DecodedSoundBuilder(int rate, int channels, const DecodeLimits& limits)
    : fMaxFrames(limits.framesAt(rate)) {
  fSound.rate = rate;
  fSound.channels = channels;
}

bool DecodedSoundBuilder::append(std::span<const std::int16_t> interleaved) {
  const auto channels = static_cast<std::size_t>(fSound.channels);
  const std::size_t frames = interleaved.size() / channels;
  const std::size_t have = fSound.frames.size() / 2;
  if (frames > fMaxFrames - have) return false;
  for (std::size_t f = 0; f < frames; ++f) {
    const std::int16_t* frame = interleaved.data() + f * channels;
    fSound.frames.push_back(frame[0]);
    fSound.frames.push_back(channels > 1 ? frame[1] : frame[0]);
  }
  return true;
}

void DecodedSoundBuilder::reserve(std::size_t frames) {
  if (frames <= fMaxFrames) fSound.frames.reserve(2 * frames);
}

DecodedSound DecodedSoundBuilder::finish() && { return std::move(fSound); }

}  // namespace sounddecode
