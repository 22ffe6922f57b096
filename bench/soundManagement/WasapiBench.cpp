// The exclusive engine's hot paths on the virtual device: mixing a burst of 16 effects (a chord of judge sounds)
// into the playing music, how many device periods pass between playSound and the effect reaching the device, and
// turning a four-minute song into the device format when it is loaded (44.1 kHz: converted; 48 kHz: taken as it is).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/virtual/AudioTestSeams.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "soundManagement/CWasapiInterface.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"

namespace {

using soundManagement::CWasapiInterface;
using soundManagement::g_soundBufferList;
using soundManagement::wasapiLib::CWasapi;

constexpr std::size_t kPeriodSamples = 960;  // 10 ms at 48000 Hz, two channels
constexpr int kEffects = 16;

int store(std::vector<std::int16_t> samples) {
  g_soundBufferList.push_back(std::move(samples));
  return static_cast<int>(g_soundBufferList.size() - 1);
}

// An engine on a 48000 Hz stereo virtual device, a silent minute of music playing, the render thread waiting.
struct PlayingEngine {
  PlayingEngine() : device(std::make_shared<VirtualAudioDevice>()) {
    AudioTestUseVirtualDevice(device);
    KitTestUseVirtualClock(true);
    KitTestSetClockAutoAdvance(true);
    engine.reset(new CWasapi());
    sound = std::make_unique<CWasapiInterface>(engine);
    sound->prepareMusic(store(std::vector<std::int16_t>(60 * 100 * kPeriodSamples, 0)), false);
    sound->startMusic();
    device->awaitRendererWaiting();
  }
  ~PlayingEngine() {
    sound->stopMusic();
    while (device->awaitRenderer() == VirtualRendererState::Waiting) device->tick();
    sound.reset();
    engine.reset();
    AudioTestUseVirtualDevice(nullptr);
    KitTestUseVirtualClock(false);
  }

  std::shared_ptr<VirtualAudioDevice> device;
  boost::shared_ptr<CWasapi> engine;
  std::unique_ptr<CWasapiInterface> sound;
};

void BM_MixSixteenEffects(benchmark::State& state) {
  PlayingEngine playing;
  const auto samples = static_cast<std::size_t>(state.range(0));
  std::vector<int> effects;
  for (int i = 0; i < kEffects; ++i) effects.push_back(store(std::vector<std::int16_t>(samples, 1)));
  for (auto _ : state) {
    for (const int effect : effects) playing.sound->playSound(effect);
  }
  state.SetItemsProcessed(state.iterations() * kEffects * static_cast<std::int64_t>(samples));
}
// One period per effect, and a 200 ms judge sound per effect.
BENCHMARK(BM_MixSixteenEffects)->Arg(kPeriodSamples)->Arg(20 * kPeriodSamples);

// Device periods from playSound until the effect's first sample is played; the render thread is at its usual
// place, blocked until the device frees the next period.
void BM_EffectLatencyInPeriods(benchmark::State& state) {
  PlayingEngine playing;
  const int effect = store(std::vector<std::int16_t>(kPeriodSamples, 1000));
  int periods = 0;
  for (auto _ : state) {
    const std::size_t before = playing.device->played().size();
    playing.sound->playSound(effect);
    periods = 0;
    for (;;) {
      playing.device->tick();
      playing.device->awaitRenderer();
      ++periods;
      const std::vector<std::int16_t> played = playing.device->played();
      if (std::any_of(played.begin() + static_cast<long>(before), played.end(), [](auto s) { return s != 0; })) break;
    }
    // Let the effect pass before the next one.
    for (int i = 0; i < 3; ++i) {
      playing.device->tick();
      playing.device->awaitRenderer();
    }
  }
  state.counters["periods"] = periods;
}
BENCHMARK(BM_EffectLatencyInPeriods)->Iterations(20);

void BM_FourMinuteSongToTheDeviceFormat(benchmark::State& state) {
  PlayingEngine playing;
  const auto rate = static_cast<std::uint32_t>(state.range(0));
  soundManagement::CWaveData song;
  song.fSamplesPerSec = rate;
  for (std::size_t frame = 0; frame < std::size_t{rate} * 240; ++frame) {
    song.fLeft.push_back(static_cast<std::int16_t>(12000 * std::sin(static_cast<double>(frame) * 0.0627)));
    song.fRight.push_back(static_cast<std::int16_t>(-song.fLeft.back()));
  }
  std::vector<std::int16_t> converted;
  for (auto _ : state) {
    benchmark::DoNotOptimize(playing.engine->create_wave_data(song, converted));
  }
}
BENCHMARK(BM_FourMinuteSongToTheDeviceFormat)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
