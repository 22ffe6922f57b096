#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "soundManagement/SoundKitFixture.h"
#include "platform/kitsound/KitSound.h"
#include "platform/kitsound/WindowClosingFileLayer.h"
#include "platform/sounddecode/TestTone.h"
#include "platform/sounddecode/ToneEncoders.h"
#include "soundManagement/wasapiLib/CWaveData.h"

namespace {

using soundManagement::CWaveData;
using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

constexpr int kAmplitude = 16000;

using Encoder = std::function<Bytes(std::span<const std::int16_t>, int channels, int rate)>;

struct ToneCase {
  std::string name;
  Encoder encode;
  std::string extension;
  int channels;
  int rate;
  int tolerance;  // how far the lossy codec may move a sample
};

void PrintTo(const ToneCase& c, std::ostream* out) { *out << c.name; }

Bytes asWav(std::span<const std::int16_t> samples, int channels, int rate) {
  return testtone::wav16(rate, channels, samples);
}
Bytes asOgg(std::span<const std::int16_t> samples, int channels, int rate) {
  return testtone::encodeOggVorbis(samples, channels, rate);
}

// Largest difference between a decoded list and the source's channel (0 or 1) of an interleaved tone.
int worstDifference(const Samples& decoded, const Samples& source, int channels, int channel) {
  int worst = 0;
  for (std::size_t frame = 0; frame < decoded.size(); ++frame) {
    worst = std::max(worst, std::abs(decoded[frame] - source[frame * channels + channel]));
  }
  return worst;
}

class WaveDataLoad : public SoundKitFixture, public testing::WithParamInterface<ToneCase> {};

// A quarter second of 440 Hz comes back with its frame count, rate and channels; a mono file gives two equal
// lists, a stereo one (channel 2 the negated tone) its two channels.
TEST_P(WaveDataLoad, GivesTheSourceFramesRateAndChannelsOnTheSigned16BitScale) {
  const ToneCase& c = GetParam();
  const int frames = c.rate / 4;
  const Samples source = testtone::sine(c.rate, c.channels, frames, 440, kAmplitude);
  const std::string path = writeFile("tone" + c.extension, c.encode(source, c.channels, c.rate));

  CWaveData record;
  ASSERT_TRUE(record.load(path));
  EXPECT_EQ(record.fFormatTag, 1);
  EXPECT_EQ(record.fChannels, c.channels);
  EXPECT_EQ(record.fSamplesPerSec, static_cast<std::uint32_t>(c.rate));
  EXPECT_EQ(record.fBitsPerSample, 16);
  EXPECT_EQ(record.fBlockAlign, 2 * c.channels);
  EXPECT_EQ(record.fBytesPerFrame, 2 * c.channels);
  EXPECT_EQ(record.fAvgBytesPerSec, static_cast<std::uint32_t>(2 * c.channels * c.rate));
  EXPECT_EQ(record.fFrameNum, frames);
  ASSERT_EQ(record.fLeft.size(), static_cast<std::size_t>(frames));
  ASSERT_EQ(record.fRight.size(), static_cast<std::size_t>(frames));
  EXPECT_LE(worstDifference(record.fLeft, source, c.channels, 0), c.tolerance);
  if (c.channels == 1) {
    EXPECT_EQ(record.fRight, record.fLeft);
  } else {
    EXPECT_LE(worstDifference(record.fRight, source, c.channels, 1), c.tolerance);
  }
  EXPECT_GE(*std::max_element(record.fLeft.begin(), record.fLeft.end()), kAmplitude - c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WaveDataLoad,
    testing::Values(ToneCase{"WavMono", asWav, ".wav", 1, 44100, 0}, ToneCase{"WavStereo", asWav, ".wav", 2, 48000, 0},
                    ToneCase{"OggMono", asOgg, ".ogg", 1, 44100, 1500},
                    ToneCase{"OggStereo", asOgg, ".ogg", 2, 48000, 1500},
                    ToneCase{"Mp3Mono", testtone::encodeMp3, ".mp3", 1, 44100, 1500},
                    ToneCase{"Mp3Stereo", testtone::encodeMp3, ".mp3", 2, 48000, 1500}),
    [](const auto& info) { return info.param.name; });

class WaveDataKit : public SoundKitFixture {};

// The decoded sound stays with the record until the record goes, and then goes back to the kit.
TEST_F(WaveDataKit, KeepsTheDecodedSoundUntilReleased) {
  const Samples source = {100, -100, 200};
  const std::string path = writeFile("short.wav", testtone::wav16(8000, 1, source));
  int handle = -1;
  {
    CWaveData record;
    ASSERT_TRUE(record.load(path));
    handle = record.fSoftSoundHandle;
    ASSERT_NE(handle, -1);
    EXPECT_EQ(GetDecodedSampleCount(handle), 3);
    EXPECT_EQ(record.fLeft, source);
  }
  EXPECT_EQ(GetDecodedSampleCount(handle), -1);
}

TEST_F(WaveDataKit, AFileTheKitCannotDecodeLeavesAnEmptyRecord) {
  const Bytes garbage(100, 0x5A);
  writeFile("garbage.wav", garbage);
  for (const char* path : {"garbage.wav", "missing.ogg"}) {
    CWaveData record;
    record.setMono({1, 2, 3}, {.samplesPerSec = 8000, .bitsPerSample = 16});
    EXPECT_FALSE(record.load(path)) << path;
    EXPECT_TRUE(record.fLeft.empty());
    EXPECT_TRUE(record.fRight.empty());
    EXPECT_EQ(record.fFrameNum, 0);
    EXPECT_EQ(record.fBytesPerFrame, 0);
    EXPECT_EQ(record.fSoftSoundHandle, -1);
  }
}

// The decode is done when the file is closed; a window closed then stops the copy into the lists before its first
// block, and the record tells why.
TEST_F(WaveDataKit, AWindowClosedAfterTheDecodeStopsTheCopyIntoTheLists) {
  const std::string path = writeFile("long.wav", testtone::wav16(8000, 1, Samples(8000 * 60, 100)));
  SetKitFileLayer(&windowClosingFileLayer());
  CWaveData record;
  const bool loaded = record.load(path);
  SetKitFileLayer(nullptr);
  KitTestReopenWindow();

  EXPECT_FALSE(loaded);
  EXPECT_EQ(record.loadFailure().kind, SoundLoadFailure::kStopped);
  EXPECT_EQ(record.loadFailure().reason, "the window was closed during the load");
  EXPECT_TRUE(record.fLeft.empty());
  EXPECT_TRUE(record.fRight.empty());
}

// What the writer writes, the kit's decoder reads back sample for sample.
TEST_F(WaveDataKit, ASavedRecordLoadsBackUnchanged) {
  const Samples left = testtone::sine(22050, 1, 500, 1000, 30000);
  const Samples right = testtone::sine(22050, 1, 500, 333, -12000);
  CWaveData written;
  written.setStereo(left, right, {.samplesPerSec = 22050, .bitsPerSample = 16});
  ASSERT_TRUE(written.save("saved.wav"));

  CWaveData read;
  ASSERT_TRUE(read.load("saved.wav"));
  EXPECT_EQ(read.fChannels, 2);
  EXPECT_EQ(read.fSamplesPerSec, 22050u);
  EXPECT_EQ(read.fLeft, left);
  EXPECT_EQ(read.fRight, right);
}

}  // namespace
