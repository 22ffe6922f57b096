/*
 * Feeds hand-built WAV files to sounddecode::decodeSound and compares the frames it returns. The
 * cases cover each sample depth and format tag, files of more than two channels, the walk over
 * chunks and the frame cap. Every file is put together here from the testtone helpers, so each
 * byte a case depends on is in the test. The tests read the decoded frames as two values per
 * frame, whatever the file's channel count.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "platform/sounddecode/DecodedSound.h"
#include "platform/sounddecode/TestTone.h"

namespace {

using sounddecode::decodeSound;
using testtone::putLe;
using testtone::WavLayout;
using Bytes = std::vector<std::uint8_t>;

// Takes the value at each even index, the first of every pair. A mono file of samples {100, 200}
// is expected back as {100, 200}, so each mono sample must sit first in its pair.
std::vector<std::int16_t> firstChannel(const sounddecode::DecodedSound& sound) {
  std::vector<std::int16_t> values;
  for (std::size_t i = 0; i < sound.frames.size(); i += 2) values.push_back(sound.frames[i]);
  return values;
}

// ---- Every depth lands on the signed 16-bit scale ----------------------------------------------------------

struct DepthCase {
  std::string name;
  WavLayout layout;
  Bytes data;  // mono samples in the file's encoding
  std::vector<std::int16_t> expected;
};

// Gives one sample of `bytes` bytes per value through putLe, so le({0x123456}, 3) is a single
// 24-bit sample.
Bytes le(std::initializer_list<std::uint64_t> values, int bytes) {
  Bytes out;
  for (std::uint64_t v : values) putLe(out, v, bytes);
  return out;
}

Bytes floats(std::initializer_list<float> values) {
  Bytes out;
  for (float v : values) putLe(out, std::bit_cast<std::uint32_t>(v), 4);
  return out;
}

Bytes doubles(std::initializer_list<double> values) {
  Bytes out;
  for (double v : values) putLe(out, std::bit_cast<std::uint64_t>(v), 8);
  return out;
}

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

class WavDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(WavDepth, ValuesLandOnTheSigned16BitScale) {
  const DepthCase& c = GetParam();
  const auto sound = decodeSound(testtone::wavFile(c.layout, c.data)).sound;
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->channels, 1);
  EXPECT_EQ(firstChannel(*sound), c.expected);
}

// Worked values: 8-bit 255 gives (255 - 128) * 256 = 32512. 24-bit 0x000100 keeps its top 16 bits,
// 1, while 0x0000FF drops to 0. Float 0.5 gives 16384, and 2.0 and -3.0 clamp to 32767 and -32768.
// The lambda names each instance after its name field, which gtest accepts only with letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Depths, WavDepth,
    testing::Values(
        DepthCase{"Unsigned8BitIsCentredOn128", {.bits = 8}, {0, 64, 128, 255}, {-32768, -16384, 0, 32512}},
        DepthCase{"Signed16BitAsIs", {.bits = 16}, le({0x7FFF, 0x8000, 1, 0xFFFF}, 2), {32767, -32768, 1, -1}},
        DepthCase{"Signed24BitKeepsTheTop16Bits",
                  {.bits = 24},
                  le({0x7FFFFF, 0x800000, 0x000100, 0xFFFF00, 0x0000FF}, 3),
                  {32767, -32768, 1, -1, 0}},
        DepthCase{"Signed32BitKeepsTheTop16Bits",
                  {.bits = 32},
                  le({0x7FFFFFFF, 0x80000000, 0x00010000, 0xFFFF0000}, 4),
                  {32767, -32768, 1, -1}},
        DepthCase{"Float32IsClampedAndNanIsSilence",
                  {.formatTag = 3, .bits = 32},
                  floats({1.0f, -1.0f, 0.5f, 2.0f, -3.0f, kNan}),
                  {32767, -32768, 16384, 32767, -32768, 0}},
        DepthCase{"Float64", {.formatTag = 3, .bits = 64}, doubles({0.25, -0.25, -1.0}), {8192, -8192, -32768}},
        DepthCase{"Extensible24Bit", {.formatTag = 0xFFFE, .bits = 24}, le({0x123456}, 3), {0x1234}},
        DepthCase{"ExtensibleFloat", {.formatTag = 0xFFFE, .bits = 32, .subFormat = 3}, floats({-0.5f}), {-16384}}),
    [](const auto& info) { return info.param.name; });

// The file holds 100 frames of four interleaved channels. channels still reports 4, but each
// decoded frame keeps only the first two samples of that frame.
TEST(WavChannels, MoreThanTwoChannelsKeepTheFirstTwo) {
  const auto samples = testtone::sine(8000, 4, 100, 440, 9000);
  const auto sound = decodeSound(testtone::wav16(8000, 4, samples)).sound;
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->channels, 4);
  ASSERT_EQ(sound->frameCount(), 100);
  for (int f = 0; f < 100; ++f) {
    EXPECT_EQ(sound->frames[2 * f], samples[4 * f]);
    EXPECT_EQ(sound->frames[2 * f + 1], samples[4 * f + 1]);
  }
}

// ---- The chunk walk ----------------------------------------------------------------------------------------------

TEST(WavChunks, OddChunksArePaddedAndUnknownChunksSkipped) {
  // The 3-byte LIST body needs one pad byte before the next chunk header. The decoder has no use
  // for either chunk and must pass over both without disturbing the data.
  Bytes extra;
  testtone::putChunk(extra, "LIST", Bytes{'a', 'b', 'c'});  // odd: one pad byte follows
  testtone::putChunk(extra, "junk", Bytes(10, 0xEE));
  const auto sound = decodeSound(testtone::wavFile({}, le({100, 200}, 2), extra)).sound;
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(firstChannel(*sound), (std::vector<std::int16_t>{100, 200}));
}

TEST(WavChunks, DataBeforeFmtIsFound) {
  // The RIFF size is left 0 and the data chunk comes before fmt, so the rate, 22050, is known only
  // after the samples have been met.
  Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  testtone::putChunk(file, "data", le({7, 8, 9}, 2));
  testtone::putChunk(file, "fmt ", testtone::fmtBody({.rate = 22050}));
  const auto sound = decodeSound(file).sound;
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->rate, 22050);
  EXPECT_EQ(firstChannel(*sound), (std::vector<std::int16_t>{7, 8, 9}));
}

// A recorder that stopped before fixing the sizes leaves a data size far beyond the file: the frames that are
// there count, and so does a trailing partial frame's absence.
TEST(WavChunks, DataSizeBeyondTheFileIsCutToWholeFrames) {
  Bytes file = testtone::wavFile({.channels = 2}, le({1, 2, 3, 4}, 2));
  file.push_back(0x55);  // half a sample of a third frame
  // Stereo 16-bit frames take 4 bytes, so the 9 bytes present make two whole frames and the odd
  // byte is dropped, whatever the patched size says.
  testtone::patchChunkSize(file, "data", 0xFFFFFFFF);
  const auto sound = decodeSound(file).sound;
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(std::vector<std::int16_t>(sound->frames.begin(), sound->frames.end()),
            (std::vector<std::int16_t>{1, 2, 3, 4}));
}

// A writer that never went back to fill in the data size leaves 0 there with the audio after it: the data runs to
// the end of the file. A data size of 0 before another chunk, or at the end, is a sound of no frames.
TEST(WavChunks, ADataSizeOf0IsWhatTheFileHoldsUnlessAChunkFollows) {
  // Each case appends its bytes after a file whose data chunk is empty. The LIST case shows that a
  // real chunk header after a zero size is not read as audio.
  Bytes list;
  testtone::putChunk(list, "LIST", Bytes{'I', 'N', 'F', 'O'});
  const struct {
    const char* name;
    Bytes after;
    std::vector<std::int16_t> expected;
  } cases[] = {
      {"audio after it", le({0, 5, 0xFFFF, 0x4142}, 2), {0, 5, -1, 0x4142}},
      {"a chunk after it", list, {}},
      {"nothing after it", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = testtone::wavFile({.rate = 11025}, {});
    file.insert(file.end(), c.after.begin(), c.after.end());
    const auto sound = decodeSound(file).sound;
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->rate, 11025);
    EXPECT_EQ(firstChannel(*sound), c.expected);
  }
}

// The file holds 1000 mono 16-bit frames. A cap of exactly 1000 still decodes and 999 is refused.
TEST(WavLimits, ASoundBeyondTheCapIsRefused) {
  const Bytes file = testtone::wavFile({}, Bytes(2 * 1000, 0));
  EXPECT_TRUE(decodeSound(file, {.frames = 1000}).sound.has_value());
  EXPECT_FALSE(decodeSound(file, {.frames = 999}).sound.has_value());
}

}  // namespace
