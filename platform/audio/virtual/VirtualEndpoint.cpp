/*
 * Activates an audio client over the shared virtual device when the device, given the class
 * context as decimal text, allows it.
 */
#include "platform/audio/virtual/VirtualEndpoint.h"

#include <string>

#include "platform/audio/virtual/VirtualAudioClient.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"

VirtualEndpoint::VirtualEndpoint(std::shared_ptr<VirtualAudioDevice> device) : fDevice(std::move(device)) {}

HRESULT VirtualEndpoint::Activate(REFIID iid, DWORD classContext, void* activationParams, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  // Only IAudioClient without activation parameters is offered; anything else fails before the
  // device is asked.
  if (!(iid == IID_IAudioClient) || activationParams != nullptr) {
    return E_NOINTERFACE;
  }
  const HRESULT result = fDevice->activate(std::to_string(classContext));
  if (SUCCEEDED(result)) {
    *object = static_cast<IAudioClient*>(new VirtualAudioClient(fDevice));
  }
  return result;
}
