// The exclusive engine and its interface on a virtual device, in a fresh working folder with the kit open and its
// clock virtual: waits of the engine pass at once, and the device's clock moves only when a test ticks it.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "soundManagement/SoundKitFixture.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "soundManagement/CWasapiInterface.h"
#include "soundManagement/wasapiLib/CWasapi.h"

class VirtualEngineFixture : public SoundKitFixture {
 protected:
  static constexpr std::size_t kPeriod = 960;  // samples of one 10 ms period at 48000 Hz, two channels

  void TearDown() override;

  // A fresh device with this configuration and an engine and interface over it.
  void startEngine(VirtualAudioConfig config = {});
  // Puts device-format samples into the engine's sound list, as a load would; the id.
  static int storeSound(std::vector<std::int16_t> samples);
  // prepareMusic and startMusic, then waits until the render thread blocks on its first wait.
  void startMusic(int soundId, bool loop = false);
  // One tick, and whatever the render thread does for it.
  VirtualRendererState step();
  // Ticks until the stream is stopped; the number of ticks.
  int stepUntilStopped();
  // stopMusic, then ticks until the render thread has stopped the stream.
  void endMusic();

  std::shared_ptr<VirtualAudioDevice> fDevice;
  boost::shared_ptr<soundManagement::wasapiLib::CWasapi> fEngine;
  std::unique_ptr<soundManagement::CWasapiInterface> fInterface;
};

// n samples that differ from their neighbours and from silence.
std::vector<std::int16_t> ramp(std::size_t samples, int offset = 0);
