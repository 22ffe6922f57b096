/*
 * Starts the exclusive engine over a virtual device, drives its render thread one device tick at a
 * time, and builds test samples. startEngine must come before startMusic, step or endMusic, which
 * all use fDevice and fInterface. TearDown ends music that is still set up by stepping until the
 * renderer stops, then releases interface, engine and device before detaching the device.
 */
#include "VirtualEngineFixture.h"

#include "platform/audio/virtual/AudioTestSeams.h"
#include "platform/kit/KitTestSeams.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"

using soundManagement::CWasapiInterface;
using soundManagement::g_soundBufferList;
using soundManagement::wasapiLib::CWasapi;

namespace {
// Bounds stepUntilStopped, so a renderer that never stops ends the loop instead of hanging.
constexpr int kStepLimit = 100000;  // a hang guard
}

void VirtualEngineFixture::TearDown() {
  if (fInterface) {
    // The render thread stops the stream only on a tick, so endMusic steps the device until then.
    endMusic();
  }
  // The interface, built over fEngine, is released first.
  fInterface.reset();
  fEngine.reset();
  fDevice.reset();
  AudioTestUseVirtualDevice(nullptr);
  SoundKitFixture::TearDown();
}

void VirtualEngineFixture::startEngine(VirtualAudioConfig config) {
  fInterface.reset();
  fDevice = std::make_shared<VirtualAudioDevice>(config);
  AudioTestUseVirtualDevice(fDevice);
  KitTestUseVirtualClock(true);
  KitTestSetClockAutoAdvance(true);
  // The engine and interface are made only once the virtual device and clock are in place.
  fEngine.reset(new CWasapi());
  fInterface = std::make_unique<CWasapiInterface>(fEngine);
}

int VirtualEngineFixture::storeSound(std::vector<std::int16_t> samples) {
  g_soundBufferList.push_back(std::move(samples));
  // The id is the pushed sound's index: the first sound in an empty list gets 0.
  return static_cast<int>(g_soundBufferList.size() - 1);
}

void VirtualEngineFixture::startMusic(int soundId, bool loop) {
  ASSERT_TRUE(fInterface->prepareMusic(soundId, loop));
  ASSERT_TRUE(fInterface->startMusic());
  ASSERT_TRUE(fDevice->awaitRendererWaiting());
}

VirtualRendererState VirtualEngineFixture::step() {
  fDevice->tick();
  return fDevice->awaitRenderer();
}

int VirtualEngineFixture::stepUntilStopped() {
  int ticks = 1;
  // The tick that returned something other than Waiting is counted: a stop on the first tick
  // returns 1.
  while (step() == VirtualRendererState::Waiting && ticks < kStepLimit) {
    ++ticks;
  }
  return ticks;
}

void VirtualEngineFixture::endMusic() {
  fInterface->stopMusic();
  stepUntilStopped();
}

std::vector<std::int16_t> ramp(std::size_t samples, int offset) {
  std::vector<std::int16_t> values(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    // (i·37 + offset) mod 20001 spans 0 to 20000, so values run from -10000 to 10000; with offset
    // 0, i = 0 gives -10000 and i = 1 gives -9963. A 0 becomes 1 so no sample is silence.
    values[i] = static_cast<std::int16_t>(static_cast<int>((i * 37 + static_cast<std::size_t>(offset)) % 20001) - 10000);
    if (values[i] == 0) values[i] = 1;
  }
  return values;
}
