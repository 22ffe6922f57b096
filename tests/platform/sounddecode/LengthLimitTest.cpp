// The length limit holds while a file is read: a sound that tells its length beyond the limit is refused before any
// of its audio is decoded, one whose length is unknown is stopped as soon as it passes the limit, and a decode stops
// at the first block after its caller asks it to.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/sounddecode/DecodedSound.h"
#include "platform/sounddecode/MemoryReader.h"
#include "platform/sounddecode/TestTone.h"
#include "platform/sounddecode/ToneEncoders.h"

namespace {

using sounddecode::DecodeFailure;
using sounddecode::DecodeLimits;
using sounddecode::DecodeResult;
using Bytes = std::vector<std::uint8_t>;

constexpr int kRate = 44100;

std::vector<std::int16_t> tone(int seconds) { return testtone::sine(kRate, 1, seconds * kRate, 440, 12000); }

// Bytes in memory that count what the decoder read of them.
class CountingSource final : public sounddecode::SoundSource {
 public:
  explicit CountingSource(const Bytes& bytes) : fReader(bytes) {}
  std::size_t read(void* destination, std::size_t size) override {
    const std::size_t got = fReader.read(destination, size);
    fBytesRead += got;
    return got;
  }
  bool seek(std::int64_t offset, int whence) override { return fReader.seek(offset, whence); }
  std::int64_t tell() const override { return fReader.tell(); }
  std::int64_t size() override { return fReader.size(); }

  std::size_t fBytesRead = 0;

 private:
  sounddecode::MemoryReader fReader;
};

// A decode of at most `seconds` that counts the blocks it decoded (it asks about stopping before each one) and is
// asked to stop once `stopAfterBlocks` have been decoded.
struct WatchedDecode {
  WatchedDecode(const Bytes& file, std::size_t seconds, int stopAfterBlocks = INT_MAX) : source(file) {
    DecodeLimits limits{.seconds = seconds};
    limits.stopRequested = [this, stopAfterBlocks] { return blocksAsked++ >= stopAfterBlocks; };
    result = sounddecode::decodeSound(source, limits);
  }

  CountingSource source;
  int blocksAsked = 0;
  DecodeResult result;
};

struct FileCase {
  std::string name;
  std::function<Bytes()> make;
};

std::string nameOf(const testing::TestParamInfo<FileCase>& info) { return info.param.name; }
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

// ---- A length told up front ---------------------------------------------------------------------------------

class LengthToldUpFront : public testing::TestWithParam<FileCase> {};

// Two seconds against a limit of one: the WAV from its data chunk's size (cut to the file, whatever the header
// claims), the Ogg from its last page, the MP3 from its encoder's info frame.
TEST_P(LengthToldUpFront, BeyondTheLimitIsRefusedBeforeAnyOfItsAudioIsDecoded) {
  const Bytes file = GetParam().make();
  const WatchedDecode decode(file, 1);
  EXPECT_FALSE(decode.result.sound.has_value());
  EXPECT_EQ(decode.result.failure, DecodeFailure::kTooLong);
  EXPECT_EQ(decode.result.reason, "longer than 0:01 (the file tells 0:02)");
  EXPECT_EQ(decode.blocksAsked, 0) << "blocks decoded before the refusal";
  if (GetParam().name.starts_with("Wav")) {
    EXPECT_LE(decode.source.fBytesRead, 44u) << "a WAV is refused from its header alone";
  }
  EXPECT_EQ(WatchedDecode(file, 3).result.failure, DecodeFailure::kNone) << "within a limit of three seconds";
}

Bytes wavWithOpenDataSize(const std::vector<std::int16_t>& samples) {
  Bytes file = testtone::wav16(kRate, 1, samples);
  testtone::patchChunkSize(file, "data", 0xFFFFFFFF);
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LengthToldUpFront,
    testing::Values(FileCase{"Wav", [] { return testtone::wav16(kRate, 1, tone(2)); }},
                    FileCase{"WavWithTheDataSizeOfAStreamingWriter", [] { return wavWithOpenDataSize(tone(2)); }},
                    FileCase{"Ogg", [] { return testtone::encodeOggVorbis(tone(2), 1, kRate); }},
                    FileCase{"Mp3WithAnInfoFrame", [] { return testtone::encodeMp3(tone(2), 1, kRate); }}),
    nameOf);

// ---- A length known only once read ----------------------------------------------------------------------------

class LengthUnknown : public testing::TestWithParam<FileCase> {};

// Five seconds against a limit of one: decoding ends at the limit, after about a fifth of the blocks of the whole
// sound.
TEST_P(LengthUnknown, BeyondTheLimitIsStoppedAsSoonAsTheDecodedLengthPassesIt) {
  const Bytes file = GetParam().make();
  const WatchedDecode whole(file, 6);
  ASSERT_TRUE(whole.result.sound.has_value()) << "within a limit of six seconds";
  const WatchedDecode decode(file, 1);
  EXPECT_FALSE(decode.result.sound.has_value());
  EXPECT_EQ(decode.result.failure, DecodeFailure::kTooLong);
  EXPECT_EQ(decode.result.reason, "longer than 0:01 (found while decoding)");
  EXPECT_GT(decode.blocksAsked, 0) << "its length was not known before decoding";
  EXPECT_LE(decode.blocksAsked, whole.blocksAsked / 4);
}

Bytes oggWithoutAFinalGranule() { return testtone::withoutFinalGranule(testtone::encodeOggVorbis(tone(5), 1, kRate)); }
Bytes mp3WithoutAnInfoFrame() { return testtone::encodeMp3WithoutInfoFrame(tone(5), 1, kRate); }

INSTANTIATE_TEST_SUITE_P(Formats, LengthUnknown,
                         testing::Values(FileCase{"OggWithoutAFinalGranulePosition", oggWithoutAFinalGranule},
                                         FileCase{"Mp3WithoutAnInfoFrame", mp3WithoutAnInfoFrame}),
                         nameOf);

// ---- The memory bound ------------------------------------------------------------------------------------------

// Whatever its rate, a sound holds no more frames than its length limit at 48 kHz: a 192 kHz music may last 7:30.
TEST(MemoryBound, AboveFortyEightKilohertzASoundMayHoldWhatItsLengthLimitHoldsAtFortyEightKilohertz) {
  EXPECT_EQ(DecodeLimits{}.framesAt(192000), std::size_t{450} * 192000);
  EXPECT_EQ(DecodeLimits{}.framesAt(48000), std::size_t{1800} * 48000);
  EXPECT_EQ(DecodeLimits{}.framesAt(44100), std::size_t{1800} * 44100);

  // The memory of 2 s at 48 kHz: a 96 kHz sound may last 1 s, and the reason names that bound.
  const DecodeLimits limits{.frames = 2 * 48000, .seconds = 10};
  const struct {
    const char* name;
    int rate;
    int frames;
    std::string reason;  // empty: decoded
  } cases[] = {
      {"1 s at 96 kHz", 96000, 96000, ""},
      {"3 s at 96 kHz", 96000, 3 * 96000,
       "beyond the memory of 0:02 at 48000 Hz: at 96000 Hz a sound may last 0:01 (the file tells 0:03)"},
      {"3 s at 48 kHz", 48000, 3 * 48000,
       "beyond the memory of 0:02 at 48000 Hz: at 48000 Hz a sound may last 0:02 (the file tells 0:03)"},
      {"11 s at 8 kHz", 8000, 11 * 8000, "longer than 0:10 (the file tells 0:11)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult result = sounddecode::decodeSound(testtone::wavFile({.rate = c.rate}, Bytes(2 * c.frames)),
                                                         limits);
    EXPECT_EQ(result.sound.has_value(), c.reason.empty());
    EXPECT_EQ(result.reason, c.reason);
  }
}

// ---- Stopping on request ------------------------------------------------------------------------------------

class StopRequest : public testing::TestWithParam<FileCase> {};

TEST_P(StopRequest, EndsTheDecodeBeforeTheFirstBlockAfterIt) {
  const WatchedDecode decode(GetParam().make(), 10, 2);
  EXPECT_FALSE(decode.result.sound.has_value());
  EXPECT_EQ(decode.result.failure, DecodeFailure::kStopped);
  EXPECT_EQ(decode.result.reason, "the load was stopped");
  EXPECT_EQ(decode.blocksAsked, 3) << "two blocks decoded, the third refused";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, StopRequest,
    testing::Values(FileCase{"Wav", [] { return testtone::wav16(kRate, 1, tone(2)); }},
                    FileCase{"Ogg", [] { return testtone::encodeOggVorbis(tone(2), 1, kRate); }},
                    FileCase{"Mp3", [] { return testtone::encodeMp3(tone(2), 1, kRate); }}),
    nameOf);

}  // namespace
