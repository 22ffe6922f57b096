#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SoundKitFixture.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/sounddecode/TestTone.h"
#include "soundManagement/CDirectSoundInterface.h"

namespace {

using soundManagement::CDirectSoundInterface;

constexpr int kRate = 22050;
constexpr const char* kPlayFailure = "Failed to playSoundMem";

class DirectSoundInterface : public SoundKitFixture {
 protected:
  // A mono tone of that many frames, written as a WAV file of the working folder.
  std::string toneFile(const std::string& name, int frames) const {
    return writeFile(name, testtone::wav16(kRate, 1, testtone::sine(kRate, 1, frames, 440, 8000)));
  }
  static int playing(int soundId) { return KitSoundPlayingCount(soundId); }

  CDirectSoundInterface fSound;
};

TEST_F(DirectSoundInterface, LoadsPlaysAndFreesThroughTheKitAndNeverPlaysAFreedId) {
  const std::string path = toneFile("tone.wav", kRate * 2);
  EXPECT_TRUE(fSound.isAvailable());

  const int first = fSound.loadSound(path);
  ASSERT_GE(first, 0);
  EXPECT_NE(log().find("DxSoundfile read:tone.wav id:" + std::to_string(first) + "\n"), std::string::npos);
  EXPECT_TRUE(fSound.playSound(first));
  EXPECT_EQ(playing(first), 1);

  EXPECT_TRUE(fSound.deleteSound(first));
  EXPECT_EQ(playing(first), -1) << "freed and stopped";
  EXPECT_FALSE(fSound.deleteSound(first));

  const int second = fSound.loadSound(path);
  ASSERT_GE(second, 0);
  EXPECT_NE(second, first) << "a freed id stays dead even when the kit reuses its slot";
  EXPECT_FALSE(fSound.playSound(first));
  EXPECT_NE(log().find(kPlayFailure), std::string::npos);
  EXPECT_EQ(playing(second), 0);
  EXPECT_TRUE(fSound.playSound(second));
  EXPECT_EQ(playing(second), 1);
  EXPECT_TRUE(fSound.deleteSound(second));
}

TEST_F(DirectSoundInterface, AFileThatCannotBeLoadedGivesNoSoundAndIsLogged) {
  const std::uint8_t garbage[] = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};
  writeFile("garbage.wav", garbage);
  EXPECT_EQ(fSound.loadSound("missing.wav"), -1);
  EXPECT_EQ(fSound.loadSound("garbage.wav"), -1);
  EXPECT_NE(log().find("DxSoundfile read:missing.wav id:-1\n"), std::string::npos);
  EXPECT_NE(log().find("DxSoundfile read:garbage.wav id:-1\n"), std::string::npos);
}

// The silent id stands in for a music file that cannot be loaded: freeing it is fine, playing it fails quietly.
TEST_F(DirectSoundInterface, TheSilentIdIsAcceptedEverywhereAndNeverSounds) {
  EXPECT_EQ(fSound.createNoSoundId(400000), CDirectSoundInterface::kSilentSoundId);
  EXPECT_EQ(fSound.createNoSoundId(0), CDirectSoundInterface::kSilentSoundId);
  EXPECT_TRUE(fSound.deleteSound(CDirectSoundInterface::kSilentSoundId));
  EXPECT_EQ(log().find(kPlayFailure), std::string::npos);

  EXPECT_FALSE(fSound.playSound(CDirectSoundInterface::kSilentSoundId));
  EXPECT_TRUE(fSound.prepareMusic(CDirectSoundInterface::kSilentSoundId, true));
  EXPECT_FALSE(fSound.startMusic());
  EXPECT_NE(log().find(std::string("soundManagement/CDirectSoundInterface.cpp:")), std::string::npos);
  EXPECT_NE(log().find(kPlayFailure), std::string::npos);
}

// Against the kit's virtual clock, moved by exactly the waits asked for: preparing does not wait, starting
// waits its 100 ms lead-in and the music sounds when it returns.
TEST_F(DirectSoundInterface, MusicStartsAfterItsLeadInAndStopsOnRequest) {
  KitTestUseVirtualClock(true);
  KitTestSetClockAutoAdvance(true);
  const int music = fSound.loadSound(toneFile("music.wav", kRate * 2));
  ASSERT_GE(music, 0);

  EXPECT_FALSE(fSound.stopMusic()) << "no music yet: the kit refuses, as on the first stop of a run";
  const int before = GetNowMilliseconds();
  EXPECT_TRUE(fSound.prepareMusic(music, false));
  EXPECT_EQ(GetNowMilliseconds(), before);
  EXPECT_EQ(playing(music), 0);

  EXPECT_TRUE(fSound.startMusic());
  EXPECT_EQ(GetNowMilliseconds(), before + CDirectSoundInterface::kMusicStartDelayMilliseconds);
  EXPECT_EQ(playing(music), 1);

  EXPECT_TRUE(fSound.stopMusic());
  EXPECT_EQ(playing(music), 0);
}

// A 50 ms music prepared with the loop flag still sounds after the same sound played once has ended.
TEST_F(DirectSoundInterface, LoopedMusicRepeatsUntilStopped) {
  const int music = fSound.loadSound(toneFile("loop.wav", kRate / 20));
  const int reference = fSound.loadSound(toneFile("once.wav", kRate / 20));
  ASSERT_GE(music, 0);
  ASSERT_GE(reference, 0);

  ASSERT_TRUE(fSound.prepareMusic(music, true));
  ASSERT_TRUE(fSound.startMusic());
  ASSERT_TRUE(fSound.playSound(reference));
  ASSERT_TRUE(eventually([&] { return playing(reference) == 0; }));
  ASSERT_TRUE(fSound.playSound(reference));
  ASSERT_TRUE(eventually([&] { return playing(reference) == 0; }));
  EXPECT_EQ(playing(music), 1);

  EXPECT_TRUE(fSound.stopMusic());
  EXPECT_EQ(playing(music), 0);
}

// Preparing "no sound" is refused and forgets the earlier music, so the next start cannot bring it back.
TEST_F(DirectSoundInterface, MusicIdMinusOneIsRefusedAndStartsNothing) {
  KitTestUseVirtualClock(true);
  KitTestSetClockAutoAdvance(true);
  const int earlier = fSound.loadSound(toneFile("earlier.wav", kRate));
  ASSERT_GE(earlier, 0);
  ASSERT_TRUE(fSound.prepareMusic(earlier, false));

  EXPECT_FALSE(fSound.prepareMusic(-1, false));
  EXPECT_NE(log().find("[WRN]soundManagement/CDirectSoundInterface.cpp:"), std::string::npos);
  EXPECT_FALSE(fSound.startMusic());
  EXPECT_EQ(playing(earlier), 0);
}

TEST_F(DirectSoundInterface, CannotRecordWhatWasPlayed) {
  EXPECT_FALSE(fSound.saveOutput("output_music.wav"));
  EXPECT_FALSE(std::filesystem::exists("output_music.wav"));
}

}  // namespace
