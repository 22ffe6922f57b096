// Why a sound is not loaded is in the log, alike through both sound interfaces (the exclusive engine's and the kit's
// own): which fault of the file, which bound, or the window's close. A WAV whose data size was left at 0 is the audio
// after it, as for a streaming writer's 0xFFFFFFFF.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VirtualEngineFixture.h"
#include "platform/kitsound/WindowClosingFileLayer.h"
#include "platform/sounddecode/TestTone.h"
#include "soundManagement/CDirectSoundInterface.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"
#include "utility/DebugLog.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using soundManagement::CDirectSoundInterface;
using soundManagement::ISoundInterface;

// The one file name every case writes and loads, and the name the expected log line quotes.
constexpr const char* kMusic = "music.wav";
constexpr testtone::WavLayout kSlowMono{.rate = 1000};  // 30 minutes are 3.6 MB, held by the file's hole
// The case that uses it sizes its audio as 451 s of 192000 frames of 4 bytes, one second past the
// 7:30 bound its reason names.
constexpr testtone::WavLayout kStereo192k{.channels = 2, .rate = 192000};

// Each byte becomes one char of the string, zeros included, since the string is built from the
// range and not from a C string.
void writeBytes(const Bytes& bytes) { ScopedWorkingFolder::write(kMusic, std::string(bytes.begin(), bytes.end())); }

// Puts `chunks` empty "junk" chunks ahead of a 100-byte data chunk; the case with 4096 of them
// expects the "more than 4096 chunks" refusal.
Bytes wavWithChunksBeforeItsData(int chunks) {
  Bytes junk;
  for (int i = 0; i < chunks; ++i) testtone::putChunk(junk, "junk", Bytes{});
  return testtone::wavFile({}, Bytes(100), junk);
}

// A RIFF header with a size field of 0 and the WAVE tag, then only a data chunk of 100 bytes, so
// the reader meets audio with no "fmt " chunk before it.
Bytes wavWithoutFmt() {
  Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  testtone::putChunk(file, "data", Bytes(100));
  return file;
}

// `reason` is the text expected right after "is not loaded: "; `tooLong` is what
// lastLoadWasTooLong must report afterwards; `closesTheWindow` sets the window-closing file layer
// around the load.
struct RefusalCase {
  std::string name;
  std::function<void()> write;  // writes music.wav, or nothing
  std::string reason;
  bool tooLong = false;
  bool closesTheWindow = false;
};

// Lets gtest print a case by its name alone instead of the bytes of its std::function.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class SoundLoadRefusal : public VirtualEngineFixture, public testing::WithParamInterface<RefusalCase> {
 protected:
  // Every case needs the engine running, so that fInterface exists for the exclusive engine's
  // pass.
  void SetUp() override {
    VirtualEngineFixture::SetUp();
    startEngine();
  }
  // Clears the file layer and reopens the window even when a case failed partway, before the base
  // fixture ends the engine.
  void TearDown() override {
    SetKitFileLayer(nullptr);
    KitTestReopenWindow();
    VirtualEngineFixture::TearDown();
  }
};

TEST_P(SoundLoadRefusal, TheLogSaysWhyThroughEitherInterface) {
  const RefusalCase& c = GetParam();
  // The file is written once and then loaded through each interface in turn.
  c.write();
  CDirectSoundInterface kitSound;
  ISoundInterface* const interfaces[] = {fInterface.get(), &kitSound};
  for (ISoundInterface* sound : interfaces) {
    SCOPED_TRACE(sound == &kitSound ? "the kit's sound" : "the exclusive engine");
    // The log starts afresh for each interface, so the line found belongs to that interface's
    // load.
    restartDebugLog();
    // The closing layer is set only around the load; it is removed and the window reopened before
    // the next interface's load.
    if (c.closesTheWindow) SetKitFileLayer(&windowClosingFileLayer());
    EXPECT_EQ(sound->loadSound(kMusic), ISoundInterface::kNoSoundId);
    SetKitFileLayer(nullptr);
    KitTestReopenWindow();
    EXPECT_EQ(sound->lastLoadWasTooLong(), c.tooLong);
    // The reason must end the line, so a longer reason that merely starts with the expected text
    // fails the check.
    EXPECT_NE(log().find(std::string(":the sound music.wav is not loaded: ") + c.reason + "\n"), std::string::npos)
        << log();
  }
}

// The last argument names each test after its case's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundLoadRefusal,
    testing::Values(
        RefusalCase{"NoSuchFile", [] {}, "the file cannot be opened"},
        RefusalCase{"NoSound", [] { ScopedWorkingFolder::write(kMusic, "RIFF, but text"); },
                    "not a WAV, Ogg Vorbis or MP3 file"},
        RefusalCase{"WavOfMoreThan4096ChunksBeforeItsData", [] { writeBytes(wavWithChunksBeforeItsData(4096)); },
                    "a WAV with more than 4096 chunks before its audio (no \"data\" chunk among them)"},
        RefusalCase{"WavWithoutFmt", [] { writeBytes(wavWithoutFmt()); },
                    "a WAV with no \"fmt \" chunk (or a chunk running past the end of the file before it)"},
        RefusalCase{"WavOfAdpcm", [] { writeBytes(testtone::wavFile({.formatTag = 2, .bits = 4}, Bytes(100))); },
                    "a WAV of format 2 with 4 bits a sample (the game reads PCM of 8, 16, 24 or 32 bits and float of "
                    "32 or 64)"},
        RefusalCase{"WavOfNineChannels", [] { writeBytes(testtone::wavFile({.channels = 9}, Bytes(180))); },
                    "a WAV of 9 channels (the game reads 1 to 8)"},
        RefusalCase{"Mp3OfNoFrame", [] { writeBytes(Bytes{0xFF, 0xFB, 0x00, 0x11, 0x22, 0x33}); },
                    "no MPEG audio frame in the file"},
        RefusalCase{"WavOf30Min1S", [] { testtone::writeSilentWav(kMusic, kSlowMono, 1801 * 2000, 1801 * 2000); },
                    "longer than 30:00 (the file tells 30:01)", true},
        RefusalCase{"WavOf7Min31SAt192kHz",
                    [] { testtone::writeSilentWav(kMusic, kStereo192k, 451ull * 192000 * 4, 451u * 192000 * 4); },
                    "beyond the memory of 30:00 at 48000 Hz: at 192000 Hz a sound may last 7:30 (the file tells "
                    "7:31)",
                    true},
        RefusalCase{"WindowClosedAfterTheDecode",
                    [] { writeBytes(testtone::wav16(8000, 1, std::vector<std::int16_t>(8000, 100))); },
                    "the window was closed during the load", false, true}),
    [](const auto& info) { return info.param.name; });

// No SetUp starts the engine here, so the test starts it itself.
class SoundLoad : public VirtualEngineFixture {};

// Three minutes after a data size of 0: all of them are loaded, as the device's three minutes.
TEST_F(SoundLoad, AWavWhoseDataSizeIs0HoldsTheAudioAfterIt) {
  startEngine();
  constexpr std::uint64_t kFrames = 180 * 48000;
  // 180 s of 48000 stereo frames, 4 bytes each, are written while the header's data size is 0, so
  // the reader must take the rest of the file as audio.
  testtone::writeSilentWav(kMusic, {.channels = 2, .rate = 48000}, kFrames * 4, 0);
  const int soundId = fInterface->loadSound(kMusic);
  ASSERT_NE(soundId, ISoundInterface::kNoSoundId);
  // The list counts samples: 2 × 8,640,000 frames = 17,280,000, allowed to differ by 960, one 10
  // ms period at 48 kHz in two channels.
  EXPECT_NEAR(static_cast<double>(soundManagement::g_soundBufferList[static_cast<std::size_t>(soundId)].size()),
              2.0 * kFrames, 2.0 * 480) << "within a period of three minutes at 48 kHz";
  EXPECT_NE(log().find("soundfile read end:music.wav\n"), std::string::npos);

  // The kit's own interface loads the same file; deleteSound returning true shows the id it gave
  // refers to a loaded sound.
  CDirectSoundInterface kitSound;
  const int kitId = kitSound.loadSound(kMusic);
  EXPECT_NE(kitId, ISoundInterface::kNoSoundId);
  EXPECT_TRUE(kitSound.deleteSound(kitId));
}

}  // namespace
