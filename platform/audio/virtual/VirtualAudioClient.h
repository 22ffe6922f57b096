// The virtual audio device in the audio client role; every call goes to the device, which records it. The contract
// of every method is IAudioClient's; an injected failure gives the injected code and does nothing else.
#pragma once

#include <memory>

#include "platform/audio/IAudioClient.h"
#include "platform/audio/RefCounted.h"

class VirtualAudioDevice;

class VirtualAudioClient : public RefCounted<IAudioClient> {
 public:
  explicit VirtualAudioClient(std::shared_ptr<VirtualAudioDevice> device);
  ~VirtualAudioClient() override;

  HRESULT Initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                     REFERENCE_TIME periodicity, const WAVEFORMATEX* format, LPCGUID sessionGuid) override;
  HRESULT GetBufferSize(UINT32* frames) override;
  HRESULT GetCurrentPadding(UINT32* frames) override;
  HRESULT GetMixFormat(WAVEFORMATEX** format) override;
  HRESULT IsFormatSupported(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format,
                            WAVEFORMATEX** closestMatch) override;
  HRESULT SetEventHandle(HANDLE event) override;
  HRESULT GetService(REFIID iid, void** service) override;
  HRESULT Start() override;
  HRESULT Stop() override;

 private:
  std::shared_ptr<VirtualAudioDevice> fDevice;
};
