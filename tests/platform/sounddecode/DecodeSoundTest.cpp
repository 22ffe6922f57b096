#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/sounddecode/DecodedSound.h"
#include "platform/sounddecode/TestTone.h"
#include "platform/sounddecode/ToneEncoders.h"

namespace {

using sounddecode::DecodedSound;
using sounddecode::decodeSound;
using Bytes = std::vector<std::uint8_t>;

constexpr double kToneHz = 440;
constexpr int kAmplitude = 16000;

int peak(const DecodedSound& sound, int channel) {
  int result = 0;
  for (std::size_t i = channel; i < sound.frames.size(); i += 2) result = std::max(result, std::abs(sound.frames[i]));
  return result;
}

// Sign changes of channel 1: twice the tone's frequency times its length, whatever the rate.
int signChanges(const DecodedSound& sound) {
  int changes = 0;
  for (std::size_t i = 2; i < sound.frames.size(); i += 2) {
    if ((sound.frames[i] < 0) != (sound.frames[i - 2] < 0)) ++changes;
  }
  return changes;
}

// ---- The same tone through every format ---------------------------------------------------------------------

using Encoder = std::function<Bytes(std::span<const std::int16_t>, int channels, int rate)>;

struct ToneCase {
  std::string name;
  Encoder encode;
  int channels;
  int rate;
  // How far the codec may move the peak: Vorbis stays within 3 %, LAME at 128 kbit/s takes about 5 % off a pure
  // tone's peak (measured: 15204 of 16000). A wrong scale or a lost channel moves it far more.
  int levelTolerance;
};

Bytes asWav(std::span<const std::int16_t> samples, int channels, int rate) {
  return testtone::wav16(rate, channels, samples);
}
Bytes asOgg(std::span<const std::int16_t> samples, int channels, int rate) {
  return testtone::encodeOggVorbis(samples, channels, rate);
}

class ToneInEveryFormat : public testing::TestWithParam<ToneCase> {};

// Ogg keeps the exact length in its granule positions and the MP3 encoder writes its delay and padding into the
// info frame, which the decoder honours: all three give back exactly the frames that went in.
TEST_P(ToneInEveryFormat, DecodesToTheSourceLengthRateChannelsAndLevel) {
  const ToneCase& c = GetParam();
  const int frames = c.rate / 2;
  const auto source = testtone::sine(c.rate, c.channels, frames, kToneHz, kAmplitude);

  const auto sound = decodeSound(c.encode(source, c.channels, c.rate)).sound;

  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->rate, c.rate);
  EXPECT_EQ(sound->channels, c.channels);
  EXPECT_EQ(sound->frameCount(), frames);
  EXPECT_NEAR(peak(*sound, 0), kAmplitude, c.levelTolerance);
  EXPECT_NEAR(signChanges(*sound), 2 * kToneHz / 2, 4);
  int worstPairing = 0;  // mono: channel 2 repeats channel 1; stereo: channel 2 is channel 1 negated
  for (std::size_t i = 0; i < sound->frames.size(); i += 2) {
    const int first = sound->frames[i];
    const int second = sound->frames[i + 1];
    worstPairing = std::max(worstPairing, std::abs(c.channels == 1 ? second - first : second + first));
  }
  EXPECT_LE(worstPairing, c.channels == 1 ? 0 : c.levelTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ToneInEveryFormat,
    testing::Values(ToneCase{"WavMono44100", asWav, 1, 44100, 0}, ToneCase{"WavStereo48000", asWav, 2, 48000, 0},
                    ToneCase{"OggMono44100", asOgg, 1, 44100, 800}, ToneCase{"OggStereo48000", asOgg, 2, 48000, 800},
                    ToneCase{"Mp3Mono44100", testtone::encodeMp3, 1, 44100, 1600},
                    ToneCase{"Mp3Stereo48000", testtone::encodeMp3, 2, 48000, 1600}),
    [](const auto& info) { return info.param.name; });

}  // namespace
