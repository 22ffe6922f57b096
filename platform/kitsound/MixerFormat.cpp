#include "platform/kitsound/MixerFormat.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/kit/KitWindow.h"

namespace {

constexpr std::uint64_t kMaxSeconds = 30 * 60;

struct AudioStreamDeleter {
  void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};
using AudioStream = std::unique_ptr<SDL_AudioStream, AudioStreamDeleter>;

// Moves whatever the stream has ready to the end of `out`.
bool drain(SDL_AudioStream* stream, std::vector<std::uint8_t>& out) {
  const int available = SDL_AudioStreamAvailable(stream);
  if (available <= 0) return true;
  const std::size_t had = out.size();
  out.resize(had + static_cast<std::size_t>(available));
  const int got = SDL_AudioStreamGet(stream, out.data() + had, available);
  if (got < 0) return false;
  out.resize(had + static_cast<std::size_t>(got));
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> convertToMixerFormat(const sounddecode::DecodedSound& sound,
                                                              const MixerFormat& format) {
  const auto frames = static_cast<std::uint64_t>(sound.frameCount());
  if (frames > kMaxSeconds * static_cast<std::uint64_t>(sound.rate)) return std::nullopt;
  AudioStream stream(
      SDL_NewAudioStream(AUDIO_S16SYS, 2, sound.rate, format.sampleFormat, format.channels, format.rate));
  if (!stream) return std::nullopt;

  std::vector<std::uint8_t> out;
  const std::uint64_t bytesPerFrame = SDL_AUDIO_BITSIZE(format.sampleFormat) / 8 * format.channels;
  // The resampler may give a few frames more than the exact ratio (its flush): room for them too, so that the
  // buffer is never grown (and copied) at the end of a long sound.
  constexpr std::uint64_t kSpareFrames = 4096;
  out.reserve((frames * format.rate / sound.rate + kSpareFrames) * bytesPerFrame);
  constexpr std::size_t kBlockValues = 65536;  // converted a block at a time to bound the temporary memory
  for (std::size_t first = 0; first < sound.frames.size(); first += kBlockValues) {
    if (IsWindowClosed() != 0) return std::nullopt;
    const std::size_t count = std::min(kBlockValues, sound.frames.size() - first);
    if (SDL_AudioStreamPut(stream.get(), sound.frames.data() + first, static_cast<int>(count * 2)) != 0) {
      return std::nullopt;
    }
    if (!drain(stream.get(), out)) return std::nullopt;
  }
  if (SDL_AudioStreamFlush(stream.get()) != 0 || !drain(stream.get(), out)) return std::nullopt;
  return out;
}
