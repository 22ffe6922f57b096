/*
 * Tests the decoded-sound handles. Bytes decoded into memory become an int handle whose format,
 * frame count and samples can be read, one frame at a time or in blocks into two per-channel
 * arrays, until the handle is deleted. A parameterised test builds mono, stereo and six-channel
 * 16-bit WAVs and compares what is read against the samples that were written. Other tests cover
 * an empty sound, bytes that fail to decode, and stale, foreign or out-of-range handles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kitsound/KitSound.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/sounddecode/TestTone.h"

namespace {

int decode(std::span<const std::uint8_t> bytes) { return KitDecodeSoundFromMemory(bytes); }

struct FormatCase {
  std::string name;
  int channels;
  int rate;
};

class DecodedSoundHandle : public testing::TestWithParam<FormatCase> {};

TEST_P(DecodedSoundHandle, AnswersTheFilesFormatAndEveryFrame) {
  const FormatCase& c = GetParam();
  const auto samples = testtone::sine(c.rate, c.channels, 300, 1000, 20000);
  const int handle = decode(testtone::wav16(c.rate, c.channels, samples));
  ASSERT_GE(handle, 0);

  int channels = 0, bits = 0, rate = 0;
  EXPECT_EQ(GetDecodedSoundFormat(handle, &channels, &bits, &rate), 0);
  EXPECT_EQ(channels, c.channels);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(rate, c.rate);
  ASSERT_EQ(GetDecodedSampleCount(handle), 300);
  // Frame by frame, and in blocks (the last one cut at the end of the sound).
  std::vector<std::int16_t> first(128), second(128);
  // Blocks start at 0, 128 and 256; the last one asks for 128 frames but gets min(128, 300 - 256)
  // = 44.
  for (int block = 0; block < 300; block += 128) {
    ASSERT_EQ(ReadDecodedSamples(handle, block, 128, first.data(), second.data()), std::min(128, 300 - block));
    for (int f = block; f < std::min(block + 128, 300); ++f) {
      int ch1 = 0, ch2 = 0;
      ASSERT_EQ(ReadDecodedSample(handle, f, &ch1, &ch2), 0);
      EXPECT_EQ(ch1, samples[f * c.channels]);
      // Samples are interleaved, so frame f's channel c is at f * channels + c. A mono sound gives
      // its one channel as both outputs, and a six-channel sound gives only its first two.
      EXPECT_EQ(ch2, samples[f * c.channels + (c.channels == 1 ? 0 : 1)]);
      EXPECT_EQ(first[f - block], ch1);
      EXPECT_EQ(second[f - block], ch2);
    }
  }
  EXPECT_EQ(DeleteDecodedSound(handle), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodedSoundHandle,
                         testing::Values(FormatCase{"Mono22050", 1, 22050}, FormatCase{"Stereo44100", 2, 44100},
                                         FormatCase{"SixChannels48000", 6, 48000}),
                         [](const auto& info) { return info.param.name; });

TEST(DecodedSoundHandles, NoFramesIsAValidSound) {
  const int handle = decode(testtone::wav16(8000, 1, {}));
  ASSERT_GE(handle, 0);
  EXPECT_EQ(GetDecodedSampleCount(handle), 0);
  int ch1 = 0, ch2 = 0;
  EXPECT_EQ(ReadDecodedSample(handle, 0, &ch1, &ch2), -1);
  EXPECT_EQ(DeleteDecodedSound(handle), 0);
}

TEST(DecodedSoundHandles, UnreadableBytesGiveNoHandle) {
  const std::uint8_t garbage[] = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 9, 9};
  EXPECT_EQ(decode(garbage), -1);
}

// Every operation refuses what is not a live decoded sound, including a handle freed and its slot reused.
TEST(DecodedSoundHandles, StaleForeignAndOutOfRangeHandlesAreRefused) {
  const auto samples = testtone::sine(8000, 1, 10, 440, 1000);
  const int freed = decode(testtone::wav16(8000, 1, samples));
  ASSERT_EQ(DeleteDecodedSound(freed), 0);
  const int live = decode(testtone::wav16(8000, 1, samples));
  ASSERT_GE(live, 0);
  EXPECT_NE(live, freed);
  EXPECT_EQ(live & 0xFFF, freed & 0xFFF) << "the freed slot is reused, under a new generation";

  int channels, bits, rate, ch1, ch2;
  std::int16_t first[10], second[10];
  // The bad values include negative ids, the freed handle, the live handle with its top byte
  // cleared, and the live handle's low 24 bits under 0x02000000, the tag KitPlaybackTest expects
  // on playback-sound handles.
  for (int bad : {-1, -2, freed, live & 0x00FFFFFF, 0x02000000 | (live & 0xFFFFFF), 0x7FFFFFFF}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(GetDecodedSampleCount(bad), -1);
    EXPECT_EQ(GetDecodedSoundFormat(bad, &channels, &bits, &rate), -1);
    EXPECT_EQ(ReadDecodedSample(bad, 0, &ch1, &ch2), -1);
    EXPECT_EQ(ReadDecodedSamples(bad, 0, 10, first, second), -1);
    EXPECT_EQ(DeleteDecodedSound(bad), -1);
  }
  EXPECT_EQ(ReadDecodedSamples(live, -1, 10, first, second), -1);
  EXPECT_EQ(ReadDecodedSamples(live, 0, -1, first, second), -1);
  // A block read starting at the sound's length returns 0 frames instead of failing, while a
  // single-frame read of frame 10 fails, since frame 9 is the last one.
  EXPECT_EQ(ReadDecodedSamples(live, 10, 10, first, second), 0) << "past the end";
  EXPECT_EQ(ReadDecodedSample(live, -1, &ch1, &ch2), -1);
  EXPECT_EQ(ReadDecodedSample(live, 10, &ch1, &ch2), -1);
  EXPECT_EQ(ReadDecodedSample(live, 9, &ch1, &ch2), 0);
  EXPECT_EQ(DeleteDecodedSound(live), 0);
  EXPECT_EQ(DeleteDecodedSound(live), -1);
}

}  // namespace
