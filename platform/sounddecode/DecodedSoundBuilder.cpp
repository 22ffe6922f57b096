/*
 * Fills a DecodedSound block by block, under the cap the limits give at the sound's rate. The
 * first failure is kept in fFailure, so every later append refuses and finish hands that failure
 * back. Room comes from the SampleBuffer through makeRoom: once for a told length, or in steps as
 * audio arrives. The reasons for the log are built here in words from the frame counts and the
 * bounds.
 */
#include "platform/sounddecode/DecodedSoundBuilder.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sounddecode {
namespace {

// Growth of the room of a sound of unknown length, in values: a quarter of what it has, within these bounds. The
// pages move and are never copied, so a step costs address space only until it is written.
constexpr std::size_t kMinGrowthValues = std::size_t{64} << 10;  // 128 KiB
constexpr std::size_t kMaxGrowthValues = std::size_t{4} << 20;   // 8 MiB

// "m:ss", or "h:mm:ss" from an hour on.
std::string duration(std::uint64_t frames, int rate) {
  // Whole seconds, rounded down; rate must be above 0. Passing a rate of 1 makes `frames` a count
  // of seconds.
  const std::uint64_t seconds = frames / static_cast<std::uint64_t>(rate);
  char text[40];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  return text;
}

std::string megabytes(std::size_t values) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(values) * sizeof(std::int16_t) / 1e6);
  return text;
}

}  // namespace

DecodedSoundBuilder::DecodedSoundBuilder(int rate, int channels, const DecodeLimits& limits)
    : fLimits(limits), fMaxFrames(limits.framesAt(rate)) {
  fSound.rate = rate;
  fSound.channels = channels;
}

bool DecodedSoundBuilder::expect(std::optional<std::uint64_t> frames) {
  if (!frames) return true;
  if (*frames > fMaxFrames) return tooLong(frames);
  return makeRoom(static_cast<std::size_t>(*frames));
}

bool DecodedSoundBuilder::append(std::span<const std::int16_t> interleaved) {
  if (fFailure.failure != DecodeFailure::kNone) return false;
  if (fLimits.stopRequested && fLimits.stopRequested()) return fail(DecodeFailure::kStopped, "the load was stopped");
  const auto channels = static_cast<std::size_t>(fSound.channels);
  const std::size_t frames = interleaved.size() / channels;
  const std::size_t have = fSound.frames.size() / 2;
  // Written as a subtraction, which stays in range because the frames held never pass the cap;
  // have + frames could overflow.
  if (frames > fMaxFrames - have) return tooLong(std::nullopt);
  if (fSound.frames.capacity() / 2 - have < frames) {
    // The step in frames is a quarter of the room in values, clamped to 65,536..4,194,304 values
    // and halved, since each frame takes two values. With room for 1,000,000 values the step is
    // 125,000 frames. The new room is at least this block and never above the cap.
    const std::size_t step = std::clamp(fSound.frames.capacity() / 4, kMinGrowthValues, kMaxGrowthValues) / 2;
    if (!makeRoom(std::min(fMaxFrames, have + std::max(frames, step)))) return false;
  }
  const std::span<std::int16_t> values = fSound.frames.extend(2 * frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const std::int16_t* frame = interleaved.data() + f * channels;
    values[2 * f] = frame[0];
    // Only the first two channels are kept, and a mono value is written to both halves of its
    // frame.
    values[2 * f + 1] = channels > 1 ? frame[1] : frame[0];
  }
  return true;
}

DecodeResult DecodedSoundBuilder::finish() && {
  if (fFailure.failure != DecodeFailure::kNone) return std::move(fFailure);
  // Gives the pages past the last value back before the sound leaves the builder.
  fSound.frames.shrinkToFit();
  return {.sound = std::move(fSound)};
}

bool DecodedSoundBuilder::fail(DecodeFailure failure, std::string reason) {
  fFailure = failed(failure, std::move(reason));
  return false;
}

// Which bound the sound passed: the length, or at a rate above the memory's rate the memory of the length there.
bool DecodedSoundBuilder::tooLong(std::optional<std::uint64_t> toldFrames) {
  const int rate = fSound.rate;
  const std::string found = toldFrames ? "the file tells " + duration(*toldFrames, rate) : "found while decoding";
  // The bound is by length when the cap still allows the full seconds at this rate. With the
  // defaults, 48000 Hz gives 86,400,000 / 48000 = 1800 seconds, so the message is "longer than
  // 30:00". At 192000 Hz the cap gives 450 seconds, so the memory bound is named, with 7:30 as
  // what that rate allows.
  const bool byLength = fMaxFrames / static_cast<std::size_t>(rate) >= fLimits.seconds;
  if (byLength) {
    return fail(DecodeFailure::kTooLong, "longer than " + duration(fLimits.seconds, 1) + " (" + found + ")");
  }
  return fail(DecodeFailure::kTooLong, "beyond the memory of " + duration(fLimits.frames, DecodeLimits::kMemoryRate) +
                                           " at " + std::to_string(DecodeLimits::kMemoryRate) + " Hz: at " +
                                           std::to_string(rate) + " Hz a sound may last " +
                                           duration(fMaxFrames, rate) + " (" + found + ")");
}

bool DecodedSoundBuilder::makeRoom(std::size_t frames) {
  // Room is taken in values, two per frame. On failure the buffer stays as it was and the failure
  // is kept.
  if (fSound.frames.reserve(2 * frames)) return true;
  return fail(DecodeFailure::kNoMemory, "no memory for " + megabytes(2 * frames) + " of decoded audio");
}

}  // namespace sounddecode
