#include "platform/audio/AudioBackend.h"

#include <atomic>
#include <mutex>

#include "platform/audio/AlsaDeviceEnumerator.h"

namespace {

HRESULT alsaInitializeApartment(DWORD) { return S_OK; }

HRESULT alsaCreateEnumerator(DWORD, IMMDeviceEnumerator** enumerator) {
  *enumerator = new AlsaDeviceEnumerator();
  return S_OK;
}

HRESULT alsaCreateEvent(DWORD, DWORD) { return S_OK; }

constexpr AudioBackend kAlsaBackend{alsaInitializeApartment, alsaCreateEnumerator, alsaCreateEvent};

std::atomic<const AudioBackend*> g_installedBackend{&kAlsaBackend};

std::mutex g_deviceNameMutex;
std::string g_deviceName;

}  // namespace

void SetAudioBackend(const AudioBackend* backend) { g_installedBackend = backend != nullptr ? backend : &kAlsaBackend; }

const AudioBackend& CurrentAudioBackend() { return *g_installedBackend.load(); }

void SetDefaultAudioDeviceName(std::string deviceName) {
  std::lock_guard lock(g_deviceNameMutex);
  g_deviceName = std::move(deviceName);
}

std::string DefaultAudioDeviceName() {
  std::lock_guard lock(g_deviceNameMutex);
  return g_deviceName;
}
