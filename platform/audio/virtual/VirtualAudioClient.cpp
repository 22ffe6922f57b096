/*
 * Plays the audio client role for a shared virtual device. Each method checks its own out pointers
 * where needed and hands the rest to the device, which records the call, applies any injected
 * failure and keeps all stream state. Construction and destruction count the object among the
 * device's open stream objects. GetService builds a new clock or render client around the same
 * device, so all three roles share one state.
 */
#include "platform/audio/virtual/VirtualAudioClient.h"

#include "platform/audio/virtual/VirtualAudioClock.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/audio/virtual/VirtualRenderClient.h"

VirtualAudioClient::VirtualAudioClient(std::shared_ptr<VirtualAudioDevice> device) : fDevice(std::move(device)) {
  fDevice->streamObjectOpened();
}

VirtualAudioClient::~VirtualAudioClient() { fDevice->streamObjectClosed(); }

HRESULT VirtualAudioClient::Initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                                       REFERENCE_TIME periodicity, const WAVEFORMATEX* format, LPCGUID) {
  return fDevice->initialize(shareMode, streamFlags, bufferDuration, periodicity, format);
}

HRESULT VirtualAudioClient::GetBufferSize(UINT32* frames) {
  // A null out pointer is refused here before the device sees it, so such a call is neither
  // recorded nor counted toward an injected occurrence.
  return frames == nullptr ? E_POINTER : fDevice->bufferSize(frames);
}

HRESULT VirtualAudioClient::GetMixFormat(WAVEFORMATEX** format) { return fDevice->mixFormat(format); }

HRESULT VirtualAudioClient::IsFormatSupported(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format,
                                              WAVEFORMATEX** closestMatch) {
  // The closest match is always cleared, since the device only answers supported or not and never
  // proposes a format.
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
  // Only the clock and the render client are served; any other interface gives E_NOINTERFACE
  // without a record. The name string handed on is what the call record shows as its arguments.
  const bool clock = iid == IID_IAudioClock;
  if (!clock && !(iid == IID_IAudioRenderClient)) {
    return E_NOINTERFACE;
  }
  const HRESULT result = fDevice->service(clock ? "IID_IAudioClock" : "IID_IAudioRenderClient");
  // The object is made only on success, so an injected GetService failure leaves *service null;
  // each new object holds its own reference to the device and counts itself open.
  if (SUCCEEDED(result)) {
    *service = clock ? static_cast<void*>(static_cast<IAudioClock*>(new VirtualAudioClock(fDevice)))
                     : static_cast<void*>(static_cast<IAudioRenderClient*>(new VirtualRenderClient(fDevice)));
  }
  return result;
}

HRESULT VirtualAudioClient::GetCurrentPadding(UINT32* frames) { return fDevice->padding(frames); }

HRESULT VirtualAudioClient::Start() { return fDevice->start(); }

HRESULT VirtualAudioClient::Stop() { return fDevice->stop(); }
