#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/kitsound/KitSound.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/sounddecode/TestTone.h"
#include "support/ScopedWorkingFolder.h"

namespace {

constexpr int kRate = 22050;

std::vector<std::uint8_t> toneWav(int frames) {
  return testtone::wav16(kRate, 1, testtone::sine(kRate, 1, frames, 440, 8000));
}

// (<chrono> itself cannot be included here: its "µs" literal has no CP932 form; <thread> brings the clocks.)
// Polls a condition that the audio thread makes true; the limit is generous, never a measurement.
bool eventually(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Sounds are freed by each test; the mixer stays open for the whole program (SDL's dummy driver).
class KitPlayback : public testing::Test {
 protected:
  int load(int frames, int bufferCount = 3) {
    const int handle = KitLoadSoundFromMemory(toneWav(frames), bufferCount);
    if (handle >= 0) fLoaded.push_back(handle);
    return handle;
  }
  void TearDown() override {
    for (int handle : fLoaded) KitSoundDeleteHandle(handle);
  }

 private:
  std::vector<int> fLoaded;
};

TEST_F(KitPlayback, ALoadedSoundHasAKitSoundHandle) {
  const int handle = load(1000);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(handle & 0x7F000000, 0x02000000);
  EXPECT_TRUE(KitSoundOwnsHandle(handle));
  EXPECT_FALSE(KitSoundOwnsHandle(0x01000000)) << "an image handle";
  EXPECT_FALSE(KitSoundOwnsHandle(-1));
  const std::uint8_t garbage[] = {1, 2, 3};
  EXPECT_EQ(KitLoadSoundFromMemory(garbage, 3), -1);
}

TEST_F(KitPlayback, PlayOnceEndsByItself) {
  const int handle = load(kRate / 20);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(playSoundMem(handle, kPlayBack, 1), 0);
  EXPECT_TRUE(eventually([&] { return KitSoundPlayingCount(handle) == 0; }));
}

// The sound is 50 ms long; a looped play still sounds after many times that.
TEST_F(KitPlayback, LoopSoundsUntilStopped) {
  const int shortSound = load(kRate / 20);
  const int reference = load(kRate / 20);
  ASSERT_GE(shortSound, 0);
  ASSERT_GE(reference, 0);
  ASSERT_EQ(playSoundMem(shortSound, kPlayLoop, 1), 0);
  ASSERT_EQ(playSoundMem(reference, kPlayBack, 1), 0);
  ASSERT_TRUE(eventually([&] { return KitSoundPlayingCount(reference) == 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(KitSoundPlayingCount(shortSound), 1);
  EXPECT_EQ(StopSoundHandle(shortSound), 0);
  EXPECT_EQ(KitSoundPlayingCount(shortSound), 0);
}

TEST_F(KitPlayback, ThreeOverlappingPlaysAndAFourthRestartsOne) {
  const int handle = load(kRate * 30, 3);
  ASSERT_GE(handle, 0);
  for (int play = 1; play <= 4; ++play) {
    EXPECT_EQ(playSoundMem(handle, kPlayBack, 1), 0);
    EXPECT_EQ(KitSoundPlayingCount(handle), std::min(play, 3));
  }
  EXPECT_EQ(StopSoundHandle(handle), 0);
  EXPECT_EQ(KitSoundPlayingCount(handle), 0);
}

TEST_F(KitPlayback, SoundsDoNotShareChannels) {
  const int first = load(kRate * 30, 1);
  const int second = load(kRate * 30, 1);
  ASSERT_EQ(playSoundMem(first, kPlayLoop, 1), 0);
  ASSERT_EQ(playSoundMem(second, kPlayLoop, 1), 0);
  EXPECT_EQ(KitSoundPlayingCount(first), 1);
  EXPECT_EQ(StopSoundHandle(second), 0);
  EXPECT_EQ(KitSoundPlayingCount(first), 1);
  EXPECT_EQ(KitSoundDeleteHandle(second), 0);
  EXPECT_EQ(KitSoundPlayingCount(first), 1);
}

TEST_F(KitPlayback, ASoundOfNoFramesPlaysSilently) {
  const int handle = load(0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(playSoundMem(handle, kPlayBack, 1), 0);
  EXPECT_EQ(playSoundMem(handle, kPlayLoop, 1), 0);
  EXPECT_EQ(StopSoundHandle(handle), 0);
}

TEST_F(KitPlayback, StaleForeignAndSilentIdsAreRefused) {
  const int freed = KitLoadSoundFromMemory(toneWav(1000), 3);
  ASSERT_GE(freed, 0);
  ASSERT_EQ(playSoundMem(freed, kPlayLoop, 1), 0);
  ASSERT_EQ(KitSoundDeleteHandle(freed), 0);
  EXPECT_EQ(KitSoundPlayingCount(freed), -1);
  const int reused = load(1000);
  ASSERT_GE(reused, 0);
  EXPECT_NE(reused, freed);
  EXPECT_EQ(reused & 0xFFF, freed & 0xFFF) << "the freed slot is reused, under a new generation";

  const int decoded = KitDecodeSoundFromMemory(toneWav(10));
  for (int bad : {-1, -2, freed, decoded, 0x01000000, reused & 0x00FFFFFF}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(playSoundMem(bad, kPlayBack, 1), -1);
    EXPECT_EQ(StopSoundHandle(bad), -1);
    EXPECT_EQ(KitSoundDeleteHandle(bad), -1);
  }
  DeleteDecodedSound(decoded);
  for (int playType : {0, 2, 4}) EXPECT_EQ(playSoundMem(reused, playType, 1), -1) << playType;
  EXPECT_EQ(playSoundMem(reused, kPlayBack, 1), 0);
}

// Judge and auto-play threads play while the main thread frees and reloads: every answer is 0 or -1.
TEST_F(KitPlayback, PlaysFromSeveralThreadsRaceWithDeletion) {
  std::atomic<int> handle = load(kRate / 10);
  std::atomic<bool> done = false;
  std::atomic<int> unexpected = 0;
  std::vector<std::thread> players;
  for (int t = 0; t < 4; ++t) {
    players.emplace_back([&, t] {
      while (!done) {
        const int result = playSoundMem(handle, t % 2 == 0 ? kPlayBack : kPlayLoop, 1);
        if (result != 0 && result != -1) ++unexpected;
      }
    });
  }
  for (int round = 0; round < 50; ++round) {
    const int old = handle;
    handle = KitLoadSoundFromMemory(toneWav(kRate / 10), 3);
    EXPECT_EQ(KitSoundDeleteHandle(old), 0);
  }
  done = true;
  for (std::thread& player : players) player.join();
  EXPECT_EQ(unexpected, 0);
  EXPECT_EQ(KitSoundDeleteHandle(handle), 0);
}

// A process of its own for each of these: the device state is process-wide. The child's exit code is the result.

// A device that cannot open (an SDL driver that is not there stands for a machine without a card or sound server) is
// tried once, however many loads follow, and again only once the machine's sound outputs change: here a sound
// server's socket appears in the user's runtime folder. 0; the number of the step that went wrong.
int missingDeviceTriedAgainOnlyAfterAChange() {
  const ScopedWorkingFolder runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const int first = KitLoadSoundFromMemory(toneWav(100), 3);
  if (first != -1 || CheckSoundOutput() != 0 || KitLoadSoundFromMemory(toneWav(100), 3) != -1) return 1;
  if (KitSoundOutputOpenAttempts() != 1) return 2;
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // nothing the kit can see has changed
  if (KitLoadSoundFromMemory(toneWav(100), 3) != -1 || KitSoundOutputOpenAttempts() != 1) return 3;
  ScopedWorkingFolder::write(runtime.path() / "pipewire-0", "");
  const int handle = KitLoadSoundFromMemory(toneWav(100), 3);
  if (handle < 0 || playSoundMem(handle, kPlayBack, 1) != 0 || KitSoundOutputOpenAttempts() != 2) return 4;
  KitSoundShutdown();
  return 0;
}

void shutdownWithSoundsLoaded() {
  const int sound = KitLoadSoundFromMemory(toneWav(kRate), 3);
  const int decoded = KitDecodeSoundFromMemory(toneWav(100));
  const bool loaded = sound >= 0 && decoded >= 0 && playSoundMem(sound, kPlayLoop, 1) == 0;
  KitSoundShutdown();
  int ch1 = 0;
  int ch2 = 0;
  const bool refused = playSoundMem(sound, kPlayBack, 1) == -1 && StopSoundHandle(sound) == -1 &&
                       KitSoundDeleteHandle(sound) == -1 && ReadDecodedSample(decoded, 0, &ch1, &ch2) == -1 &&
                       KitLoadSoundFromMemory(toneWav(100), 3) == -1 && KitDecodeSoundFromMemory(toneWav(100)) == -1;
  KitSoundShutdown();  // twice is harmless
  std::exit(loaded && refused ? 0 : 1);
}

class KitPlaybackProcess : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(KitPlaybackProcess, AMissingDeviceFailsTheLoadsAndIsTriedAgainOnlyOnceTheSoundOutputsChange) {
  EXPECT_EXIT(std::exit(missingDeviceTriedAgainOnlyAfterAChange()), testing::ExitedWithCode(0), "");
}

TEST_F(KitPlaybackProcess, ShutdownFreesEverythingAndLaterCallsFail) {
  EXPECT_EXIT(shutdownWithSoundsLoaded(), testing::ExitedWithCode(0), "");
}

}  // namespace
