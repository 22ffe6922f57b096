// The path entry points read a sound file through the kit's file layer as they decode it: a sound beyond the
// limits is refused having read no more than its header when the file tells its length, a load stops once the
// window is closed, and the thread that loaded learns why a load failed, also in words for the log.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/kit/KitFile.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "platform/kitsound/KitSound.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/kitsound/WindowClosingFileLayer.h"
#include "platform/sounddecode/TestTone.h"
#include "support/ScopedWorkingFolder.h"

namespace {

// 1000 frames a second, 16-bit mono: 30 minutes are 3.6 MB, which the file's hole holds at no cost.
constexpr testtone::WavLayout kSlowMono{.rate = 1000};
constexpr std::uint64_t kBytesPerSecond = 2000;
constexpr std::uint32_t kStreamingDataSize = 0xFFFFFFFF;

// The plain file functions, counting the bytes read through them.
std::uint64_t g_bytesRead = 0;
ArchiveStreamFunctions countingLayer() {
  ArchiveStreamFunctions layer = GetKitFileLayer();
  layer.read = [](void* dst, std::size_t size, std::size_t count, KitFileHandle h) {
    const std::size_t got = KitPlainFileRead(dst, size, count, h);
    if (got != static_cast<std::size_t>(-1)) g_bytesRead += got * size;
    return got;
  };
  return layer;
}

class SoundFileLoad : public testing::Test {
 protected:
  void SetUp() override {
    SetKitFileLayer(&fLayer);
    g_bytesRead = 0;
  }
  void TearDown() override {
    SetKitFileLayer(nullptr);
    KitTestReopenWindow();
  }

  ScopedWorkingFolder fFolder;
  ArchiveStreamFunctions fLayer = countingLayer();
};

struct Loader {
  const char* name;
  int (*load)(const char* path);  // a handle; -1
  int (*remove)(int handle);
};
const Loader kLoaders[] = {
    {"DecodeSoundToMemory", DecodeSoundToMemory, DeleteDecodedSound},
    {"LoadSoundFile", [](const char* path) { return LoadSoundFile(path, 3); }, KitSoundDeleteHandle},
};

// 30 minutes at the file's rate, and at a rate above 48 kHz the memory of 30 minutes at 48 kHz: 7:30 at 192 kHz.
TEST_F(SoundFileLoad, ASoundThatTellsItIsBeyondTheLimitsIsRefusedFromItsHeader) {
  const struct {
    const char* name;
    testtone::WavLayout layout;
    std::uint64_t dataBytes;
    std::uint32_t claimedDataSize;
    const char* reason;
  } files[] = {
      {"30 min 1 s", kSlowMono, 1801 * kBytesPerSecond, 1801 * kBytesPerSecond,
       "longer than 30:00 (the file tells 30:01)"},
      {"30 min 1 s under the data size of a streaming writer", kSlowMono, 1801 * kBytesPerSecond,
       kStreamingDataSize, "longer than 30:00 (the file tells 30:01)"},
      {"7 min 31 s at 192 kHz", {.channels = 2, .rate = 192000}, 451ull * 192000 * 4, 451u * 192000 * 4,
       "beyond the memory of 30:00 at 48000 Hz: at 192000 Hz a sound may last 7:30 (the file tells 7:31)"},
  };
  for (const auto& file : files) {
    testtone::writeSilentWav("music.wav", file.layout, file.dataBytes, file.claimedDataSize);
    for (const Loader& loader : kLoaders) {
      SCOPED_TRACE(std::string(file.name) + ", " + loader.name);
      g_bytesRead = 0;
      EXPECT_EQ(loader.load("music.wav"), -1);
      EXPECT_EQ(GetLastSoundLoadFailure(), SoundLoadFailure::kTooLong);
      EXPECT_STREQ(GetLastSoundLoadReason(), file.reason);
      EXPECT_LE(g_bytesRead, 44u) << "only the header is read";
    }
  }
}

// The case beside the limit: decoded whole, and read once.
TEST_F(SoundFileLoad, ASoundOfThirtyMinutesUnderTheDataSizeOfAStreamingWriterIsDecodedWhole) {
  testtone::writeSilentWav("music.wav", kSlowMono, 1800 * kBytesPerSecond, kStreamingDataSize);
  const int handle = DecodeSoundToMemory("music.wav");
  ASSERT_GE(handle, 0);
  EXPECT_EQ(GetLastSoundLoadFailure(), SoundLoadFailure::kNone);
  EXPECT_EQ(GetDecodedSampleCount(handle), 1800 * 1000);
  EXPECT_LE(g_bytesRead, 44 + 1800 * kBytesPerSecond);
  EXPECT_EQ(DeleteDecodedSound(handle), 0);
}

TEST_F(SoundFileLoad, AClosedWindowStopsTheLoadAfterItsFirstBlock) {
  testtone::writeSilentWav("music.wav", kSlowMono, 600 * kBytesPerSecond, 600 * kBytesPerSecond);
  KitTestCloseWindow();
  for (const Loader& loader : kLoaders) {
    SCOPED_TRACE(loader.name);
    g_bytesRead = 0;
    EXPECT_EQ(loader.load("music.wav"), -1);
    EXPECT_EQ(GetLastSoundLoadFailure(), SoundLoadFailure::kStopped);
    EXPECT_STREQ(GetLastSoundLoadReason(), "the window was closed during the load");
    EXPECT_LT(g_bytesRead, 10000u) << "of 1.2 MB";
  }
}

// The file is closed once decoded, and the window with it: the conversion for the kit's own playback asks for the
// close between its blocks and stops.
TEST_F(SoundFileLoad, AClosedWindowStopsTheConversionForPlayingAfterTheDecode) {
  SetKitFileLayer(&windowClosingFileLayer());
  testtone::writeSilentWav("music.wav", kSlowMono, 60 * kBytesPerSecond, 60 * kBytesPerSecond);
  EXPECT_EQ(LoadSoundFile("music.wav", 3), -1);
  EXPECT_EQ(GetLastSoundLoadFailure(), SoundLoadFailure::kStopped);
  EXPECT_STREQ(GetLastSoundLoadReason(), "the window was closed during the load");
}

TEST_F(SoundFileLoad, AMissingFileOrOneThatIsNoSoundIsUnreadableAndASoundAfterItLoadsWithoutAFailure) {
  ScopedWorkingFolder::write("text.wav", "RIFF, but not a sound");
  testtone::writeSilentWav("short.wav", kSlowMono, kBytesPerSecond, kBytesPerSecond);
  for (const Loader& loader : kLoaders) {
    SCOPED_TRACE(loader.name);
    const struct {
      const char* path;
      const char* reason;
    } refused[] = {
        {"missing.wav", "the file cannot be opened"},
        {"text.wav", "not a WAV, Ogg Vorbis or MP3 file"},
    };
    for (const auto& file : refused) {
      EXPECT_EQ(loader.load(file.path), -1) << file.path;
      EXPECT_EQ(GetLastSoundLoadFailure(), SoundLoadFailure::kUnreadable) << file.path;
      EXPECT_STREQ(GetLastSoundLoadReason(), file.reason);
    }
    const int handle = loader.load("short.wav");
    EXPECT_GE(handle, 0);
    EXPECT_EQ(GetLastSoundLoadFailure(), SoundLoadFailure::kNone);
    EXPECT_STREQ(GetLastSoundLoadReason(), "");
    EXPECT_EQ(loader.remove(handle), 0);
  }
}

}  // namespace
