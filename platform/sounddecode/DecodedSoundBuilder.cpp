#include "platform/sounddecode/DecodedSoundBuilder.h"

#include <utility>

namespace sounddecode {

DecodedSoundBuilder::DecodedSoundBuilder(int rate, int channels, const DecodeLimits& limits)
    : fLimits(limits), fMaxFrames(limits.framesAt(rate)) {
  fSound.rate = rate;
  fSound.channels = channels;
}

void DecodedSoundBuilder::expect(std::optional<std::uint64_t> frames) {
  const std::uint64_t room = frames && *frames < fMaxFrames ? *frames : fMaxFrames;
  fSound.frames.reserve(2 * static_cast<std::size_t>(room));
}

DecodeFailure DecodedSoundBuilder::append(std::span<const std::int16_t> interleaved) {
  if (fLimits.stopRequested && fLimits.stopRequested()) return DecodeFailure::kStopped;
  const auto channels = static_cast<std::size_t>(fSound.channels);
  const std::size_t frames = interleaved.size() / channels;
  const std::size_t have = fSound.frames.size() / 2;
  if (frames > fMaxFrames - have) return DecodeFailure::kTooLong;
  if (fSound.frames.capacity() / 2 < have + frames) expect(std::nullopt);
  for (std::size_t f = 0; f < frames; ++f) {
    const std::int16_t* frame = interleaved.data() + f * channels;
    fSound.frames.push_back(frame[0]);
    fSound.frames.push_back(channels > 1 ? frame[1] : frame[0]);
  }
  return DecodeFailure::kNone;
}

DecodeResult DecodedSoundBuilder::finish() && { return {.sound = std::move(fSound)}; }

}  // namespace sounddecode
