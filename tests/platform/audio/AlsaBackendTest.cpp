// The real backend on this machine: with no sound card the enumerator says so and nothing else happens; a device
// that does not exist is not found either, whatever cards the machine has, also when it is the one named; and a
// device that cannot serve is logged with its name and ALSA's reason.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ScopedAlsaConfig.h"
#include "platform/audio/AlsaEndpoint.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioLog.h"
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

std::vector<std::string> g_audioLog;

void recordAudioLog(const char* line) { g_audioLog.emplace_back(line); }

struct RefusedDeviceCase {
  const char* name;
  const char* device;
  HRESULT activated;
  HRESULT mixFormat;  // when activated
  const char* logLine;
};

TEST(AlsaBackend, ADeviceThatCannotServeIsLoggedWithItsNameAndAlsasReason) {
  // A device that takes 32-bit float samples and nothing else, as a card that takes no 16-bit samples does.
  const ScopedAlsaConfig config("pcm.float_only {\n  type lfloat\n  slave { pcm \"null\" format S32_LE }\n}\n");
  const RefusedDeviceCase cases[] = {
      {"no such device", "nosuchdev", E_NOTFOUND, S_OK, "sound: nosuchdev cannot be opened: No such file or directory"},
      {"no 16-bit samples", "float_only", S_OK, AUDCLNT_E_UNSUPPORTED_FORMAT,
       "sound: float_only takes no interleaved signed 16-bit samples: Invalid argument"},
  };
  SetAudioLogSink(recordAudioLog);
  for (const RefusedDeviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_audioLog.clear();
    auto* endpoint = new AlsaEndpoint(c.device);
    IAudioClient* client = nullptr;
    ASSERT_EQ(endpoint->Activate(IID_IAudioClient, CLSCTX_INPROC_SERVER, nullptr, reinterpret_cast<void**>(&client)),
              c.activated);
    if (client != nullptr) {
      WAVEFORMATEX* format = nullptr;
      EXPECT_EQ(client->GetMixFormat(&format), c.mixFormat);
      EXPECT_EQ(format, nullptr);
      client->Release();
    }
    endpoint->Release();
    EXPECT_EQ(g_audioLog, std::vector<std::string>{c.logLine});
  }
  SetAudioLogSink(nullptr);
}

}  // namespace
