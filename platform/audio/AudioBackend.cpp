#include "platform/audio/AudioBackend.h"

#include <atomic>
#include <mutex>

#include "platform/audio/AlsaDeviceEnumerator.h"
#include "platform/audio/RealTimeScheduling.h"

namespace {

HRESULT alsaInitializeApartment(DWORD) { return S_OK; }

HRESULT alsaCreateEnumerator(DWORD, IMMDeviceEnumerator** enumerator) {
  *enumerator = new AlsaDeviceEnumerator();
  return S_OK;
}

HRESULT alsaCreateEvent(DWORD, DWORD) { return S_OK; }

constexpr AudioBackend kAlsaBackend{alsaInitializeApartment, alsaCreateEnumerator, alsaCreateEvent,
                                    requestRealTimeScheduling};

std::atomic<const AudioBackend*> g_installedBackend{&kAlsaBackend};

// The name is set during static initialisation (the sound holder is built then), so it lives in a function-local
// static rather than in a global whose construction might come later.
struct DeviceName {
  std::mutex mutex;
  std::string name;
};

DeviceName& deviceName() {
  static DeviceName device;
  return device;
}

}  // namespace

void SetAudioBackend(const AudioBackend* backend) { g_installedBackend = backend != nullptr ? backend : &kAlsaBackend; }

const AudioBackend& CurrentAudioBackend() { return *g_installedBackend.load(); }

void SetDefaultAudioDeviceName(std::string name) {
  DeviceName& device = deviceName();
  std::lock_guard lock(device.mutex);
  device.name = std::move(name);
}

std::string DefaultAudioDeviceName() {
  DeviceName& device = deviceName();
  std::lock_guard lock(device.mutex);
  return device.name;
}
