// A device that fails for good in the middle of a session: the interface says so once, on screen, and every later
// sound plays through the kit's sound, also those loaded before the failure; no recording of the music that was
// never heard is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "VirtualEngineFixture.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/sounddecode/TestTone.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

constexpr int kToneRate = 48000;

int countCalls(const std::vector<VirtualAudioCallRecord>& calls, VirtualAudioCall wanted) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.call == wanted; }));
}

class InterfaceFallback : public VirtualEngineFixture {
 protected:
  void SetUp() override {
    VirtualEngineFixture::SetUp();
    setErrorMessageRecorder([this](const std::string& message) {
      std::lock_guard lock(fMessagesMutex);
      fMessages.push_back(message);
    });
  }
  void TearDown() override {
    setErrorMessageRecorder({});
    VirtualEngineFixture::TearDown();
  }

  // A stereo tone of that many frames, written as a WAV file of the working folder.
  std::string toneFile(const std::string& name, int frames) const {
    return writeFile(name, testtone::wav16(kToneRate, 2, testtone::sine(kToneRate, 2, frames, 440, 8000)));
  }
  std::vector<std::string> messages() {
    std::lock_guard lock(fMessagesMutex);
    return fMessages;
  }
  // The kit's handle of the file the fallback loaded last, as its log line tells it; -1 when none was loaded.
  int kitHandleOf(const std::string& file) const {
    const std::string text = log();
    const std::string line = "DxSoundfile read:" + file + " id:";
    const std::size_t at = text.rfind(line);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + line.size()));
  }

 private:
  std::mutex fMessagesMutex;
  std::vector<std::string> fMessages;
};

TEST_F(InterfaceFallback, ADeviceLostDuringAPlayIsToldOnceAndLaterPlaysGoThroughTheKit) {
  startEngine();
  // Loaded once, as the select screen's tap; ten seconds long, so that it is still playing when the test looks, however
  // slowly the test runs.
  const int tap = fInterface->loadSound(toneFile("tap.wav", 10 * kToneRate));
  const std::string musicFile = toneFile("music.wav", 10 * kToneRate);
  startMusic(fInterface->loadSound(musicFile));
  step();
  fDevice->loseDevice();
  stepUntilStopped();
  ASSERT_TRUE(eventually([this] { return log().find("Exception: audio play error\n") != std::string::npos; }));
  EXPECT_TRUE(fInterface->stopMusic()) << "the play's end stops the music as always";
  EXPECT_TRUE(messages().empty()) << "nothing is shown while the play's threads may still draw";

  // The play's end: its recording would hold music that was never heard.
  EXPECT_FALSE(fInterface->saveOutput("play.wav"));
  EXPECT_FALSE(std::filesystem::exists("play.wav"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].rfind("ERROR: 音遅延なしの環境(WASAPI排他モード環境)で音が出せなくなりました。\n", 0), 0u);
  EXPECT_NE(log().find("the exclusive sound output failed for good"), std::string::npos);
  EXPECT_EQ(fDevice->openStreamObjects(), 0) << "let go, so that the kit's sound may open the card";

  // The next play, through the kit's sound.
  const std::size_t deviceCalls = fDevice->calls().size();
  const int music = fInterface->loadSound(musicFile);
  ASSERT_NE(music, -1);
  ASSERT_TRUE(fInterface->prepareMusic(music, false));
  ASSERT_TRUE(fInterface->startMusic());
  EXPECT_EQ(KitSoundPlayingCount(kitHandleOf(musicFile)), 1);
  EXPECT_TRUE(fInterface->playSound(tap)) << "a sound loaded before the failure plays on under its id";
  EXPECT_EQ(KitSoundPlayingCount(kitHandleOf("tap.wav")), 1);
  EXPECT_TRUE(fInterface->stopMusic());
  EXPECT_EQ(KitSoundPlayingCount(kitHandleOf(musicFile)), 0);
  EXPECT_FALSE(fInterface->saveOutput("next.wav"));
  EXPECT_FALSE(std::filesystem::exists("next.wav"));
  EXPECT_TRUE(fInterface->deleteSound(music));
  EXPECT_EQ(KitSoundPlayingCount(kitHandleOf(musicFile)), -1) << "freed in the kit";
  EXPECT_EQ(fDevice->calls().size(), deviceCalls) << "the lost device is left alone";
  EXPECT_EQ(countCalls(fDevice->calls(), VirtualAudioCall::Start), 1);
  EXPECT_EQ(messages().size(), 1u) << "said once";
}

// A device that was only silent for a while is not given up: the next music plays on it, without a message, but
// the recording of the play it broke off is not written.
TEST_F(InterfaceFallback, ADeviceThatOnlyFellSilentKeepsTheNextMusic) {
  startEngine();
  const std::string musicFile = toneFile("music.wav", 10 * kToneRate);
  startMusic(fInterface->loadSound(musicFile));
  fDevice->setSignalling(false);
  stepUntilStopped();
  ASSERT_TRUE(eventually([this] { return log().find("Exception: audio play error\n") != std::string::npos; }));
  fDevice->setSignalling(true);
  EXPECT_FALSE(fInterface->saveOutput("play.wav"));
  EXPECT_FALSE(std::filesystem::exists("play.wav"));

  startMusic(fInterface->loadSound(musicFile));
  EXPECT_TRUE(fDevice->started());
  endMusic();
  EXPECT_TRUE(fInterface->saveOutput("next.wav"));
  EXPECT_TRUE(std::filesystem::exists("next.wav"));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(log().find("failed for good"), std::string::npos);
}

}  // namespace
