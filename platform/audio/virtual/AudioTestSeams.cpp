/*
 * Switches the audio backend between the real one and a test's virtual device, and switches ALSA
 * streams between ALSA itself and a scripted device. The installed devices live in function
 * statics guarded by one mutex. Each virtual backend call looks the device up again, so a device
 * installed later serves the next call. With no virtual device installed, the apartment and event
 * calls succeed and the enumerator is not found.
 */
#include "platform/audio/virtual/AudioTestSeams.h"

#include <mutex>
#include <string>

#include "platform/audio/AlsaPcm.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/virtual/ScriptedAlsaDevice.h"
#include "platform/audio/virtual/ScriptedAlsaPcm.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/audio/virtual/VirtualDeviceEnumerator.h"

namespace {

// The function statics are built on first use, so the seam does not depend on the order of static
// initialisation.
std::mutex& seamMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<VirtualAudioDevice>& installedDevice() {
  static std::shared_ptr<VirtualAudioDevice> device;
  return device;
}

std::shared_ptr<ScriptedAlsaDevice>& scriptedDevice() {
  static std::shared_ptr<ScriptedAlsaDevice> device;
  return device;
}

std::unique_ptr<AlsaPcm> makeScriptedPcm(_snd_pcm* pcm) {
  // The scripted device is read under the lock, so a stream opened while a test swaps devices gets
  // either the old device or the new one as a whole.
  std::lock_guard lock(seamMutex());
  return std::make_unique<ScriptedAlsaPcm>(pcm, scriptedDevice());
}

// The backend calls of the installed device: each is recorded (and may be refused by an injection).
HRESULT virtualInitializeApartment(DWORD coInit) {
  // The device is copied out under the lock and used without it, so recordCall never runs while
  // the seam's mutex is held.
  const auto device = installedVirtualAudioDevice();
  return device ? device->recordCall(VirtualAudioCall::CoInitializeEx, std::to_string(coInit)) : S_OK;
}

HRESULT virtualCreateEnumerator(DWORD classContext, IMMDeviceEnumerator** enumerator) {
  auto device = installedVirtualAudioDevice();
  if (!device) {
    return E_NOTFOUND;
  }
  const HRESULT result = device->recordCall(VirtualAudioCall::CoCreateInstance, std::to_string(classContext));
  // The enumerator holds its own share of the device, which keeps the device alive after the test
  // installs another or none. The out parameter is written only on success.
  if (SUCCEEDED(result)) {
    *enumerator = new VirtualDeviceEnumerator(std::move(device));
  }
  return result;
}

HRESULT virtualCreateEvent(DWORD flags, DWORD desiredAccess) {
  const auto device = installedVirtualAudioDevice();
  const std::string arguments = std::to_string(flags) + ", " + std::to_string(desiredAccess);
  return device ? device->recordCall(VirtualAudioCall::CreateEventExA, arguments) : S_OK;
}

// Virtual time needs no priority: the render thread keeps its own.
bool virtualRaiseRenderThread() { return false; }

constexpr AudioBackend kVirtualBackend{virtualInitializeApartment, virtualCreateEnumerator, virtualCreateEvent,
                                       virtualRaiseRenderThread};

}  // namespace

void AudioTestUseVirtualDevice(std::shared_ptr<VirtualAudioDevice> device) {
  std::lock_guard lock(seamMutex());
  // Tested before the move below, which empties `device`.
  const bool installing = device != nullptr;
  installedDevice() = std::move(device);
  SetAudioBackend(installing ? &kVirtualBackend : nullptr);
}

std::shared_ptr<VirtualAudioDevice> installedVirtualAudioDevice() {
  std::lock_guard lock(seamMutex());
  return installedDevice();
}

void AudioTestScriptAlsaDevice(std::shared_ptr<ScriptedAlsaDevice> device) {
  std::lock_guard lock(seamMutex());
  // The factory and the device change under the same lock that makeScriptedPcm takes, so a stream
  // made through the factory finds the device stored here.
  SetAlsaPcmFactory(device != nullptr ? makeScriptedPcm : nullptr);
  scriptedDevice() = std::move(device);
}
