// The real backend on this machine: with no sound card the enumerator says so and nothing else happens; a device
// that does not exist is not found either, whatever cards the machine has, also when it is the one named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/AlsaEndpoint.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/ComRuntime.h"
#include "platform/audio/IAudioClient.h"
#include "platform/audio/IMMDeviceEnumerator.h"

namespace {

bool machineHasSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos;
}

TEST(AlsaBackend, WithoutSoundCardTheDefaultEndpointIsNotFound) {
  if (machineHasSoundCard()) {
    GTEST_SKIP() << "this machine has a sound card";
  }
  SetAudioBackend(nullptr);
  IMMDeviceEnumerator* enumerator = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_IMMDeviceEnumerator,
                             reinterpret_cast<void**>(&enumerator)),
            S_OK);
  ASSERT_NE(enumerator, nullptr);
  IMMDevice* device = reinterpret_cast<IMMDevice*>(0x1);
  EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, &device), E_NOTFOUND);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(enumerator->Release(), 0u);
}

TEST(AlsaBackend, ActivatingAMissingDeviceGivesNotFound) {
  auto* endpoint = new AlsaEndpoint("hw:99,0");
  void* client = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(endpoint->Activate(IID_IAudioClient, CLSCTX_INPROC_SERVER, nullptr, &client), E_NOTFOUND);
  EXPECT_EQ(client, nullptr);
  EXPECT_EQ(endpoint->Activate(IID_IAudioRenderClient, CLSCTX_INPROC_SERVER, nullptr, &client), E_NOINTERFACE);
  endpoint->Release();
}

TEST(AlsaBackend, TheNamedDeviceIsTheDefaultEndpoint) {
  SetAudioBackend(nullptr);
  SetDefaultAudioDeviceName("hw:99,0");
  IMMDeviceEnumerator* enumerator = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_IMMDeviceEnumerator,
                             reinterpret_cast<void**>(&enumerator)),
            S_OK);
  IMMDevice* device = nullptr;
  ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, &device), S_OK);
  void* client = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(device->Activate(IID_IAudioClient, CLSCTX_INPROC_SERVER, nullptr, &client), E_NOTFOUND);
  EXPECT_EQ(client, nullptr);
  device->Release();
  enumerator->Release();
  SetDefaultAudioDeviceName("");
}

}  // namespace
