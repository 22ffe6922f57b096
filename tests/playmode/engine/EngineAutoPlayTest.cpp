// A whole demo chart auto-played on both sides in virtual time through the exclusive engine on the tests' virtual
// device: the play's clock is the device's, one 10 ms period per step, and the recording written at the end holds
// the music with every judge sound mixed in from the period after its judgement.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "PlayKitEnvironment.h"
#include "RecordingSoundInterface.h"
#include "platform/audio/virtual/AudioTestSeams.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/CAutoPlayer.h"
#include "playmode/CDisplay.h"
#include "playmode/CPlayMode.h"
#include "playmode/CSoundForPlayMode.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/judge/CJudge.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "soundManagement/CWasapiInterface.h"
#include "soundManagement/wasapiLib/CWasapi.h"
#include "soundManagement/wasapiLib/CWaveData.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"
#include "utility/SettingFile.h"

namespace {

namespace fs = std::filesystem;
using soundManagement::g_soundBufferList;

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kPeriodSamples = 960;  // one 10 ms period, two channels
constexpr std::size_t kSamplesPerMillisecond = 96;

// The engine's interface, with every effect remembered by where the device's stream stood when it was asked for.
class ObservedEngine : public soundManagement::ISoundInterface {
 public:
  struct Effect {
    int soundId;
    std::int32_t now;        // kit milliseconds of the call
    std::size_t receivedAt;  // samples the device had received by then
  };

  ObservedEngine(soundManagement::CWasapiInterface& engine, VirtualAudioDevice& device)
      : fEngine(engine), fDevice(device) {}

  bool isAvailable() override { return fEngine.isAvailable(); }
  int loadSound(const std::string& path) override { return fEngine.loadSound(path); }
  bool deleteSound(int soundId) override { return fEngine.deleteSound(soundId); }
  int createNoSoundId(std::uint32_t milliseconds) override { return fEngine.createNoSoundId(milliseconds); }
  bool playSound(int soundId) override {
    fEffects.push_back({soundId, GetNowMilliseconds(), fDevice.received().size()});
    return fEngine.playSound(soundId);
  }
  bool saveOutput(const std::string& path) override { return fEngine.saveOutput(path); }
  bool prepareMusic(int soundId, bool loop) override {
    fMusicId = soundId;
    return fEngine.prepareMusic(soundId, loop);
  }
  bool stopMusic() override { return fEngine.stopMusic(); }
  bool startMusic() override {
    fMusicStartedAt = GetNowMilliseconds();
    return fEngine.startMusic();
  }

  std::vector<Effect> fEffects;
  int fMusicId = kNoSoundId;
  std::int32_t fMusicStartedAt = -1;

 private:
  soundManagement::CWasapiInterface& fEngine;
  VirtualAudioDevice& fDevice;
};

// Judge sounds of one period each, at the device's format, told apart by their level; the rival ones negative.
std::vector<std::int16_t> judgeSound(int file) {
  std::vector<std::int16_t> samples(kPeriodSamples / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int level = (file % 3 + 1) * 100 + static_cast<int>(i % 7);
    samples[i] = static_cast<std::int16_t>(file < 3 ? level : -level);
  }
  return samples;
}

void writeJudgeSounds() {
  const char* const files[] = {"just.wav", "great.wav", "good.wav", "justRival.wav", "greatRival.wav",
                               "goodRival.wav"};
  fs::remove("sound");  // the shipped folder's link
  fs::create_directory("sound");
  soundManagement::PcmWaveFormat format;
  format.samplesPerSec = kRate;
  format.bitsPerSample = 16;
  for (int file = 0; file < 6; ++file) {
    soundManagement::CWaveData wave;
    wave.setStereo(judgeSound(file), judgeSound(file), format);
    ASSERT_TRUE(wave.save(std::string("sound/") + files[file]));
  }
}

// The samples of a 16-bit PCM WAV file's data chunk.
std::vector<std::int16_t> wavSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::uint32_t size = 0;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (std::memcmp(&bytes[at], "data", 4) == 0) {
      std::vector<std::int16_t> samples(std::min<std::size_t>(size, bytes.size() - at - 8) / 2);
      std::memcpy(samples.data(), &bytes[at + 8], samples.size() * 2);
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

// The index of the first sample where the two differ; the shorter one's size when one begins the other.
std::size_t firstDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<long>(std::min(a.size(), b.size())),
                                                b.begin())
                                      .first -
                                  a.begin());
}

std::int16_t saturated(int value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

TEST(EngineAutoPlay, EveryJudgeSoundOfAWholeAutoPlayStartsInTheRecordingInThePeriodAfterItsJudgement) {
  SettingValues saved = g_runtimeSettings;
  g_runtimeSettings.AUTO = true;
  g_runtimeSettings.AUTO1PLV = 12;
  g_runtimeSettings.AUTO2PLV = 12;
  g_runtimeSettings.OUTPUT_PLAY = true;
  writeJudgeSounds();
  const std::int32_t chart = PlayKitEnvironment::chartIdOf("lantern_basic.bms");
  ASSERT_GE(chart, 0);

  auto device = std::make_shared<VirtualAudioDevice>();
  AudioTestUseVirtualDevice(device);
  KitTestUseVirtualClock(true);
  // The engine's own waits pass at once; the play's steps wait for nothing, so only the device moves the clock.
  KitTestSetClockAutoAdvance(true);
  boost::shared_ptr<soundManagement::wasapiLib::CWasapi> engine(new soundManagement::wasapiLib::CWasapi());
  auto wasapi = std::make_unique<soundManagement::CWasapiInterface>(engine);
  auto* observed = new ObservedEngine(*wasapi, *device);
  std::vector<ObservedEngine::Effect> effects;
  int musicId = soundManagement::ISoundInterface::kNoSoundId;
  std::int32_t streamStart = 0;
  {
    ScopedActiveSoundInterface active{std::unique_ptr<soundManagement::ISoundInterface>(observed)};
    playmode::CPlayMode& playMode = playmode::CPlayMode::getInstance();
    playmode::CDisplay& display = playmode::CDisplay::getInstance();
    playmode::CSoundForPlayMode& sounds = playmode::CSoundForPlayMode::getInstance();
    ASSERT_EQ(playMode.preparePlay(chart, 3), 0) << PlayKitEnvironment::log();
    const playmode::PlayWorkerSignals workers[] = {playmode::displaySignals(), playmode::judgeSignals(),
                                                   playmode::autoPlayerSignals()};
    for (const playmode::PlayWorkerSignals& signals : workers) signals.arm();
    // From here only the device's periods move the clock; the engine's start gate and lead-in wait on it too.
    KitTestSetClockAutoAdvance(false);
    ASSERT_TRUE(display.beginPlay(GetNowMilliseconds()));
    bool musicStarted = false;
    std::int32_t nextFrame = GetNowMilliseconds();
    playmode::CDisplay::FrameStep step = playmode::CDisplay::FrameStep::kGoOn;
    while (step == playmode::CDisplay::FrameStep::kGoOn) {
      device->tick();
      device->awaitRenderer();
      const std::int32_t now = GetNowMilliseconds();
      if (!musicStarted && sounds.startMusicIfDue(now)) {
        musicStarted = true;
        // The lead-in passes at once; the stream's first period is then the device's next.
        KitTestSetClockAutoAdvance(true);
        ASSERT_TRUE(device->awaitRendererWaiting());
        KitTestSetClockAutoAdvance(false);
        streamStart = GetNowMilliseconds();
      }
      playmode::judge::CJudge::getInstance().tick(now);
      playmode::CAutoPlayer::getInstance().tick(now);
      if (now >= nextFrame) {
        step = display.frame(now);
        nextFrame += 1000 / 60;
      }
    }
    EXPECT_EQ(step, playmode::CDisplay::FrameStep::kPlayOver);
    sounds.stop();
    while (device->awaitRenderer() == VirtualRendererState::Waiting) device->tick();
    for (const playmode::PlayWorkerSignals& signals : workers) signals.finish(1);
    sounds.saveRecording();
    playMode.endPlay();
    effects = observed->fEffects;
    musicId = observed->fMusicId;
  }
  for (const int player : {1, 2}) {
    const auto& record = *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(player);
    EXPECT_EQ(record.getCount(0), record.getNoteCount()) << "all JUST, player " << player;
  }

  const std::vector<std::int16_t> recording = wavSamples("data/lantern_steps/output_lantern_steps.wav");
  ASSERT_FALSE(recording.empty());
  const std::vector<std::int16_t> received = device->received();
  // The recording is the music as far as it was played, judge sounds mixed in; the device was given its start.
  EXPECT_EQ(firstDifference(recording, received), std::min(recording.size(), received.size()));
  ASSERT_NE(musicId, soundManagement::ISoundInterface::kNoSoundId);
  const std::vector<std::int16_t>& music = g_soundBufferList[static_cast<std::size_t>(musicId)];
  std::vector<std::int16_t> expected(recording.size(), 0);
  std::copy_n(music.begin(), std::min(music.size(), expected.size()), expected.begin());
  ASSERT_GT(effects.size(), 20u);
  for (const ObservedEngine::Effect& effect : effects) {
    SCOPED_TRACE(effect.now);
    // The next period the render thread fills, behind the two the device holds: heard 20 ms after the judgement.
    const std::size_t playingAt = static_cast<std::size_t>(effect.now - streamStart) * kSamplesPerMillisecond;
    EXPECT_EQ(effect.receivedAt, playingAt + 2 * kPeriodSamples);
    const std::vector<std::int16_t>& sound = g_soundBufferList[static_cast<std::size_t>(effect.soundId)];
    for (std::size_t j = 0; j < sound.size() && effect.receivedAt + j < expected.size(); ++j) {
      std::int16_t& sample = expected[effect.receivedAt + j];
      sample = saturated(sample + sound[j]);
    }
  }
  // The music with each judge sound where it was mixed, and nothing else.
  EXPECT_EQ(firstDifference(recording, expected), recording.size());

  // Real time first: a render thread waiting at the engine's start gate steps on the clock, and nothing moves a
  // virtual clock while the engine's teardown joins that thread.
  KitTestUseVirtualClock(false);
  wasapi.reset();
  engine.reset();
  AudioTestUseVirtualDevice(nullptr);
  g_runtimeSettings = saved;
}

}  // namespace
