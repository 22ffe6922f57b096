// The audio client of an ALSA hardware device: reports the device's 16-bit mix format and runs the exclusive
// event-driven stream on it. The contract of every method is IAudioClient's.
#pragma once

#include <memory>

#include "platform/audio/IAudioClient.h"
#include "platform/audio/RefCounted.h"

class AlsaStream;

class AlsaAudioClient : public RefCounted<IAudioClient> {
 public:
  explicit AlsaAudioClient(std::shared_ptr<AlsaStream> stream);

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
  HRESULT formatResult(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format);

  std::shared_ptr<AlsaStream> fStream;
};
