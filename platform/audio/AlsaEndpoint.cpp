/*
 * Turns an activation of the audio client into a freshly opened device stream, shared by the
 * client it makes.
 */
#include "platform/audio/AlsaEndpoint.h"

#include <memory>

#include "platform/audio/AlsaAudioClient.h"
#include "platform/audio/AlsaStream.h"

AlsaEndpoint::AlsaEndpoint(std::string deviceName) : fDeviceName(std::move(deviceName)) {}

HRESULT AlsaEndpoint::Activate(REFIID iid, DWORD, void* activationParams, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  // Only the audio client, with no activation parameters, is made; anything else leaves *object
  // null.
  if (!(iid == IID_IAudioClient) || activationParams != nullptr) {
    return E_NOINTERFACE;
  }
  std::shared_ptr<AlsaStream> stream;
  const HRESULT opened = AlsaStream::open(fDeviceName, stream);
  // A busy or missing device leaves *object null, and the stream's open result is returned as it
  // is.
  if (SUCCEEDED(opened)) {
    *object = static_cast<IAudioClient*>(new AlsaAudioClient(std::move(stream)));
  }
  return opened;
}
