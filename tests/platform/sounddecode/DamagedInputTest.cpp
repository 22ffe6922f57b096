/*
 * Feeds decodeSound damaged, cut or malformed WAV, Ogg Vorbis and MP3 files and expects each one
 * either refused as kUnreadable with a reason or decoded as a shorter sound; then it checks the
 * frame and seconds caps and chained Ogg streams. The intact files come from the testtone
 * encoders, all built from one two-second 440 Hz mono sine and cached in function-local statics.
 * Damaged variants cut the file, patch bytes or a chunk size, or pad a prefix with pseudo-random
 * noise. Each case holds a std::function that builds its bytes when the test body calls it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sounddecode/DecodedSound.h"
#include "platform/sounddecode/TestTone.h"
#include "platform/sounddecode/ToneEncoders.h"

namespace {

using sounddecode::decodeSound;
using testtone::WavLayout;
using Bytes = std::vector<std::uint8_t>;

constexpr int kRate = 44100;
// 88200 frames at 44.1 kHz.
constexpr int kFrames = 2 * kRate;  // long enough for several Ogg pages

// Static, so the sine is computed once and shared by all three encoders.
const std::vector<std::int16_t>& tone() {
  static const auto samples = testtone::sine(kRate, 1, kFrames, 440, 12000);
  return samples;
}
const Bytes& wavTone() {
  static const Bytes bytes = testtone::wav16(kRate, 1, tone());
  return bytes;
}
const Bytes& oggTone() {
  static const Bytes bytes = testtone::encodeOggVorbis(tone(), 1, kRate);
  return bytes;
}
const Bytes& mp3Tone() {
  static const Bytes bytes = testtone::encodeMp3(tone(), 1, kRate);
  return bytes;
}

// Takes the first `size` bytes; size must not exceed the file.
Bytes head(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

// Reproducible noise after a chosen prefix.
Bytes noiseAfter(Bytes prefix, std::size_t size = 4096) {
  // Fixed seed, so every run sees the same noise; a prefix already of `size` bytes or more comes
  // back unchanged.
  std::uint32_t state = 12345;
  while (prefix.size() < size) {
    state = state * 1103515245 + 12345;
    // Keeps bits 16 to 23 of the state for each byte.
    prefix.push_back(static_cast<std::uint8_t>(state >> 16));
  }
  return prefix;
}

// 64 bytes of 0x40 as audio data; the layout fields not named in a designated initializer keep
// their default member values.
Bytes wavWith(const WavLayout& layout) { return testtone::wavFile(layout, Bytes(64, 0x40)); }

Bytes patched(Bytes bytes, std::size_t offset, std::initializer_list<std::uint8_t> values) {
  // at() throws std::out_of_range if the patch runs past the end.
  for (std::uint8_t v : values) bytes.at(offset++) = v;
  return bytes;
}

// Only the declared size of the chunk with that id changes; its bytes stay as they are.
Bytes withChunkSize(Bytes bytes, std::string_view id, std::uint32_t size) {
  testtone::patchChunkSize(bytes, id, size);
  return bytes;
}

enum class Outcome { Refused, Shortened };

struct DamageCase {
  std::string name;
  std::function<Bytes()> make;
  Outcome outcome;
};

class DamagedInput : public testing::TestWithParam<DamageCase> {};

// Damage before the first audio refuses the file; damage inside the audio keeps what came before it.
TEST_P(DamagedInput, FailsCleanlyOrKeepsTheAudioBeforeTheDamage) {
  const sounddecode::DecodeResult result = decodeSound(GetParam().make());
  const auto& sound = result.sound;
  // Refused means no sound, kUnreadable and a non-empty reason; shortened means some frames, but
  // fewer than the whole tone.
  if (GetParam().outcome == Outcome::Refused) {
    EXPECT_FALSE(sound.has_value());
    EXPECT_EQ(result.failure, sounddecode::DecodeFailure::kUnreadable);
    EXPECT_NE(result.reason, "") << "the log says why";
  } else {
    ASSERT_TRUE(sound.has_value());
    EXPECT_GT(sound->frameCount(), 0);
    EXPECT_LT(sound->frameCount(), kFrames);
  }
}

// With a 16-byte fmt chunk right after the 12-byte RIFF header, as these case names assume, 12
// bytes end at the header, 30 fall inside fmt, 36 stop before data, offset 20 is the format tag
// (0xFFFE extensible) and offset 24 the rate, where 0x80000000 is 2147483648, above the largest
// int. The ID3 size bytes 0x7F × 4 are syncsafe, claiming 268435455 bytes in an 11-byte file.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedInput,
    testing::Values(
        DamageCase{"Empty", [] { return Bytes{}; }, Outcome::Refused},
        DamageCase{"UnknownFormat", [] { return noiseAfter({0x00}); }, Outcome::Refused},
        DamageCase{"WavHeaderOnly", [] { return head(wavTone(), 12); }, Outcome::Refused},
        DamageCase{"WavCutInsideFmt", [] { return head(wavTone(), 30); }, Outcome::Refused},
        DamageCase{"WavWithoutData", [] { return head(wavTone(), 36); }, Outcome::Refused},
        DamageCase{"WavFmtSizeBeyondTheFile", [] { return withChunkSize(wavTone(), "fmt ", 0xFFFFFFF0); },
                   Outcome::Refused},
        DamageCase{"WavFmtTooShort", [] { return withChunkSize(wavTone(), "fmt ", 14); }, Outcome::Refused},
        DamageCase{"WavZeroRate", [] { return wavWith({.rate = 0}); }, Outcome::Refused},
        DamageCase{"WavRateAboveInt", [] { return patched(wavTone(), 24, {0, 0, 0, 0x80}); }, Outcome::Refused},
        DamageCase{"WavZeroChannels", [] { return wavWith({.channels = 0}); }, Outcome::Refused},
        DamageCase{"WavNineChannels", [] { return wavWith({.channels = 9}); }, Outcome::Refused},
        DamageCase{"Wav12Bit", [] { return wavWith({.bits = 12}); }, Outcome::Refused},
        DamageCase{"WavFloat16", [] { return wavWith({.formatTag = 3, .bits = 16}); }, Outcome::Refused},
        DamageCase{"WavAdpcm", [] { return wavWith({.formatTag = 2, .bits = 4}); }, Outcome::Refused},
        DamageCase{"WavExtensibleWithoutExtension", [] { return patched(wavTone(), 20, {0xFE, 0xFF}); },
                   Outcome::Refused},
        DamageCase{"WavGarbageAfterTheHeader", [] { return noiseAfter({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}); },
                   Outcome::Refused},
        DamageCase{"WavCutInHalf", [] { return head(wavTone(), wavTone().size() / 2); }, Outcome::Shortened},
        DamageCase{"OggCutInsideTheFirstPage", [] { return head(oggTone(), 100); }, Outcome::Refused},
        DamageCase{"OggCutInsideTheCodebooks", [] { return head(oggTone(), 1000); }, Outcome::Refused},
        DamageCase{"OggSignatureThenGarbage", [] { return noiseAfter({'O', 'g', 'g', 'S'}); }, Outcome::Refused},
        DamageCase{"OggCutInHalf", [] { return head(oggTone(), oggTone().size() / 2); }, Outcome::Shortened},
        DamageCase{"Mp3TagClaimingMoreThanTheFile", [] { return Bytes{'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0}; },
                   Outcome::Refused},
        DamageCase{"Mp3SyncThenGarbage", [] { return noiseAfter({0xFF, 0xFB}); }, Outcome::Refused},
        DamageCase{"Mp3CutInHalf", [] { return head(mp3Tone(), mp3Tone().size() / 2); }, Outcome::Shortened}),
    [](const auto& info) { return info.param.name; });

// ---- Compressed streams: the cap and chained streams --------------------------------------------------------

TEST(CompressedLimits, ASoundBeyondTheCapIsRefused) {
  for (const Bytes* file : {&oggTone(), &mp3Tone()}) {
    // The decoded length is exactly kFrames, so a cap of kFrames passes and one frame fewer is
    // refused.
    EXPECT_TRUE(decodeSound(*file, {.frames = kFrames}).sound.has_value());
    EXPECT_FALSE(decodeSound(*file, {.frames = kFrames - 1}).sound.has_value());
  }
}

// The length limit is in seconds at the file's own rate: a sound of a second and a half passes a limit of 2 s and
// is refused at 1 s, whatever its rate (counted at a fixed high rate, 1 s would let it through).
TEST(CompressedLimits, TheSecondsLimitCountsAtTheFilesOwnRate) {
  const struct {
    const char* name;
    // The captureless lambdas below convert to this function pointer.
    Bytes (*encode)(const std::vector<std::int16_t>& samples, int rate);
    int rate;
  } cases[] = {
      {"WAV at 8 kHz", [](const auto& s, int rate) { return testtone::wav16(rate, 1, s); }, 8000},
      {"Ogg at 22.05 kHz", [](const auto& s, int rate) { return testtone::encodeOggVorbis(s, 1, rate); }, 22050},
      {"Ogg at 48 kHz", [](const auto& s, int rate) { return testtone::encodeOggVorbis(s, 1, rate); }, 48000},
      {"MP3 at 44.1 kHz", [](const auto& s, int rate) { return testtone::encodeMp3(s, 1, rate); }, 44100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A second and a half at the case's rate; for example 22050 × 3 / 2 = 33075 frames.
    const Bytes file = c.encode(testtone::sine(c.rate, 1, c.rate * 3 / 2, 440, 12000), c.rate);
    EXPECT_TRUE(decodeSound(file, {.seconds = 2}).sound.has_value());
    EXPECT_FALSE(decodeSound(file, {.seconds = 1}).sound.has_value());
  }
}

Bytes concatenated(const Bytes& first, const Bytes& second) {
  Bytes both = first;
  both.insert(both.end(), second.begin(), second.end());
  return both;
}

TEST(ChainedOgg, LinksOfOneFormatDecodeAsOneSound) {
  const Bytes second = testtone::encodeOggVorbis(tone(), 1, kRate, 2);
  const auto sound = decodeSound(concatenated(oggTone(), second)).sound;
  ASSERT_TRUE(sound.has_value());
  // Two links of the same tone give twice its frames.
  EXPECT_EQ(sound->frameCount(), 2 * kFrames);
}

TEST(ChainedOgg, ALinkThatChangesTheRateIsRefused) {
  // The second link is at 22050 Hz while the first is at 44100 Hz.
  const Bytes second = testtone::encodeOggVorbis(testtone::sine(22050, 1, 1000, 440, 12000), 1, 22050, 2);
  EXPECT_FALSE(decodeSound(concatenated(oggTone(), second)).sound.has_value());
}

}  // namespace
