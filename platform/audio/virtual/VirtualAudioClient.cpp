#include "platform/audio/virtual/VirtualAudioClient.h"

#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/audio/virtual/VirtualRenderClient.h"

VirtualAudioClient::VirtualAudioClient(std::shared_ptr<VirtualAudioDevice> device) : fDevice(std::move(device)) {}

HRESULT VirtualAudioClient::Initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                                       REFERENCE_TIME periodicity, const WAVEFORMATEX* format, LPCGUID) {
  return fDevice->initialize(shareMode, streamFlags, bufferDuration, periodicity, format);
}

HRESULT VirtualAudioClient::GetBufferSize(UINT32* frames) {
  return frames == nullptr ? E_POINTER : fDevice->bufferSize(frames);
}

HRESULT VirtualAudioClient::GetMixFormat(WAVEFORMATEX** format) { return fDevice->mixFormat(format); }

HRESULT VirtualAudioClient::IsFormatSupported(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format,
                                              WAVEFORMATEX** closestMatch) {
  if (closestMatch != nullptr) {
    *closestMatch = nullptr;
  }
  return fDevice->isFormatSupported(shareMode, format);
}

HRESULT VirtualAudioClient::SetEventHandle(HANDLE event) { return fDevice->setEventHandle(event); }

HRESULT VirtualAudioClient::GetService(REFIID iid, void** service) {
  if (service == nullptr) {
    return E_POINTER;
  }
  *service = nullptr;
  if (!(iid == IID_IAudioRenderClient)) {
    return E_NOINTERFACE;
  }
  const HRESULT result = fDevice->service("IID_IAudioRenderClient");
  if (SUCCEEDED(result)) {
    *service = static_cast<IAudioRenderClient*>(new VirtualRenderClient(fDevice));
  }
  return result;
}

HRESULT VirtualAudioClient::Start() { return fDevice->start(); }

HRESULT VirtualAudioClient::Stop() { return fDevice->stop(); }
