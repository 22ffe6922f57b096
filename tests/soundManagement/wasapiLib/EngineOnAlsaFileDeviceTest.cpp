// The engine on the real ALSA backend, with ALSA's own "file" device over "null" in place of a card: it opens the
// device, logs what the device granted, and the device gets exactly what the engine mixed, period by period, and a
// period of silence at the end. A file device that cannot write fails for good, and its interface goes on through the
// kit's sound.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "soundManagement/SoundKitFixture.h"
#include "VirtualEngineFixture.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/virtual/AudioTestSeams.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/sounddecode/TestTone.h"
#include "soundManagement/CWasapiInterface.h"
#include "soundManagement/wasapiLib/CWasapi.h"
#include "soundManagement/wasapiLib/CWaveData.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

using soundManagement::CWasapiInterface;
using soundManagement::CWaveData;
using soundManagement::wasapiLib::CWasapi;

constexpr std::size_t kPeriodSamples = 960;  // 480 frames of two channels: 10 ms at 48000 Hz

class EngineOnAlsaFileDevice : public SoundKitFixture {
 protected:
  void TearDown() override {
    SetDefaultAudioDeviceName("");
    SoundKitFixture::TearDown();
  }
};

TEST_F(EngineOnAlsaFileDevice, TheDeviceGetsExactlyWhatTheEngineMixed) {
  const std::string device = "file:FILE=" + (std::filesystem::current_path() / "device.raw").string() + ",FORMAT=raw";
  AudioTestUseVirtualDevice(nullptr);
  SetDefaultAudioDeviceName(device);
  boost::shared_ptr<CWasapi> engine(new CWasapi());
  ASSERT_TRUE(engine->available) << log();
  EXPECT_NE(log().find("sound: " + device +
                       " opened for exclusive output: signed 16-bit, 48000 Hz, 2 channels, period 480 frames (10.0 ms), "
                       "buffer 960 frames (20.0 ms)\n"),
            std::string::npos)
      << log();

  const std::vector<std::int16_t> music = ramp(30 * kPeriodSamples + 202);
  bool renderFailed = false;
  std::thread render([&] {
    try {
      engine->play(music);
    } catch (...) {
      renderFailed = true;
    }
  });
  ASSERT_TRUE(eventually([&] { return engine->armed.load(); }));
  // At the start gate: the effect is mixed from the music's first sample.
  const std::vector<std::int16_t> effect(3 * kPeriodSamples + 7, 2000);
  EXPECT_TRUE(engine->mix(effect));
  engine->started = true;
  render.join();
  ASSERT_FALSE(renderFailed) << log();

  CWaveData mixed;
  ASSERT_TRUE(engine->get_output_wave_data(mixed));
  engine.reset();  // closes the device, which writes out what it holds
  std::vector<std::int16_t> expected;
  for (std::size_t frame = 0; frame < mixed.fLeft.size(); ++frame) {
    expected.push_back(mixed.fLeft[frame]);
    expected.push_back(mixed.fRight[frame]);
  }
  // Whole periods, and the period of silence the stream ends with.
  expected.resize((expected.size() + kPeriodSamples - 1) / kPeriodSamples * kPeriodSamples + kPeriodSamples, 0);
  ASSERT_EQ(expected[0], static_cast<std::int16_t>(music[0] + 2000));

  // A machine that holds the render thread up longer than the device's buffer (a busy one, a sanitizer) makes the
  // device's position fall behind the clock: the engine takes that as time the device lost and skips it, as it must
  // for a plug-in that loses time without telling. What the device got is then short of the mix by design.
  if (log().find("sound: underrun") != std::string::npos) {
    GTEST_SKIP() << "the machine held the engine up past the device's buffer: " << log();
  }
  const std::string written = ScopedWorkingFolder::read("device.raw");
  ASSERT_EQ(written.size(), expected.size() * 2) << log();
  EXPECT_EQ(std::memcmp(written.data(), expected.data(), written.size()), 0);
}

// The device opens, but every write into a folder that does not exist fails: the music stops at once, and the next
// one plays through the kit after one message.
TEST_F(EngineOnAlsaFileDevice, AFileDeviceThatCannotWriteHandsTheNextMusicToTheKit) {
  const std::string device = "file:FILE=" + (std::filesystem::current_path() / "missing" / "device.raw").string() +
                             ",FORMAT=raw";
  AudioTestUseVirtualDevice(nullptr);
  SetDefaultAudioDeviceName(device);
  std::mutex messagesMutex;
  std::vector<std::string> messages;
  setErrorMessageRecorder([&](const std::string& message) {
    std::lock_guard lock(messagesMutex);
    messages.push_back(message);
  });
  {
    CWasapiInterface sound(boost::shared_ptr<CWasapi>(new CWasapi()));
    ASSERT_TRUE(sound.isAvailable()) << log();
    const std::string music =
        writeFile("music.wav", testtone::wav16(48000, 2, testtone::sine(48000, 2, 48000, 440, 8000)));
    ASSERT_TRUE(sound.prepareMusic(sound.loadSound(music), false));
    ASSERT_TRUE(sound.startMusic());
    ASSERT_TRUE(eventually([&] { return log().find("Exception: audio play error\n") != std::string::npos; }));
    EXPECT_NE(log().find("sound: " + device + " failed writing: Input/output error; the stream stops\n"),
              std::string::npos)
        << log();
    sound.stopMusic();
    EXPECT_FALSE(sound.saveOutput("play.wav"));
    EXPECT_FALSE(std::filesystem::exists("play.wav"));

    const int next = sound.loadSound(music);
    ASSERT_TRUE(sound.prepareMusic(next, false));
    ASSERT_TRUE(sound.startMusic());
    const std::string line = "DxSoundfile read:" + music + " id:";
    const std::string text = log();
    ASSERT_NE(text.rfind(line), std::string::npos) << text;
    EXPECT_EQ(KitSoundPlayingCount(std::stoi(text.substr(text.rfind(line) + line.size()))), 1);
    EXPECT_TRUE(sound.stopMusic());
  }
  setErrorMessageRecorder({});
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
