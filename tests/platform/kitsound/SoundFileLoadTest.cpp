// The path entry points read a sound file through the kit's file layer as they decode it: a sound beyond the
// 30-minute limit is refused having read no more than its header when the file tells its length, a load stops once
// the window is closed, and the thread that loaded learns why a load failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/kit/KitFile.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "platform/kitsound/KitSound.h"
#include "platform/kitsound/KitSoundInternal.h"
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

TEST_F(SoundFileLoad, ASoundThatTellsItIsLongerThanThirtyMinutesIsRefusedFromItsHeader) {
  const struct {
    const char* name;
    std::uint64_t dataBytes;
    std::uint32_t claimedDataSize;
  } files[] = {
      {"30 min 1 s", 1801 * kBytesPerSecond, 1801 * kBytesPerSecond},
      {"30 min 1 s under the data size of a streaming writer", 1801 * kBytesPerSecond, kStreamingDataSize},
  };
  for (const auto& file : files) {
    testtone::writeSilentWav("music.wav", kSlowMono, file.dataBytes, file.claimedDataSize);
    for (const Loader& loader : kLoaders) {
      SCOPED_TRACE(std::string(file.name) + ", " + loader.name);
      g_bytesRead = 0;
      EXPECT_EQ(loader.load("music.wav"), -1);
      EXPECT_EQ(GetLastSoundLoadFailure(), SoundLoadFailure::kTooLong);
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
    EXPECT_LT(g_bytesRead, 10000u) << "of 1.2 MB";
  }
}

TEST_F(SoundFileLoad, AMissingFileOrOneThatIsNoSoundIsUnreadableAndASoundAfterItLoadsWithoutAFailure) {
  ScopedWorkingFolder::write("text.wav", "RIFF, but not a sound");
  testtone::writeSilentWav("short.wav", kSlowMono, kBytesPerSecond, kBytesPerSecond);
  for (const Loader& loader : kLoaders) {
    SCOPED_TRACE(loader.name);
    for (const char* path : {"missing.wav", "text.wav"}) {
      EXPECT_EQ(loader.load(path), -1) << path;
      EXPECT_EQ(GetLastSoundLoadFailure(), SoundLoadFailure::kUnreadable) << path;
    }
    const int handle = loader.load("short.wav");
    EXPECT_GE(handle, 0);
    EXPECT_EQ(GetLastSoundLoadFailure(), SoundLoadFailure::kNone);
    EXPECT_EQ(loader.remove(handle), 0);
  }
}

}  // namespace
