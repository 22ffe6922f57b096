// The audio client role: the device's mix format, the exclusive event-driven stream on it, its period and its
// start and stop. Results are the Windows codes; AUDCLNT_E_DEVICE_IN_USE means another program holds the device.
#pragma once

#include "platform/audio/IUnknown.h"

class IAudioClient : public IUnknown {
 public:
  // Exclusive (mode 1) and event-driven only; buffer duration must equal the periodicity.
  virtual HRESULT Initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                             REFERENCE_TIME periodicity, const WAVEFORMATEX* format, LPCGUID sessionGuid) = 0;
  // Frames of one period: the engine writes exactly that many per event.
  virtual HRESULT GetBufferSize(UINT32* frames) = 0;
  // A format in CoTaskMemAlloc'd memory that the caller frees: extensible (40 bytes) or plain (18 bytes).
  virtual HRESULT GetMixFormat(WAVEFORMATEX** format) = 0;
  // S_OK only for 16-bit integer PCM at exactly the device's rate and channel count; never S_FALSE.
  virtual HRESULT IsFormatSupported(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format,
                                    WAVEFORMATEX** closestMatch) = 0;
  // The auto-reset event the device signals whenever a whole period of space is free while started.
  virtual HRESULT SetEventHandle(HANDLE event) = 0;
  // IID_IAudioRenderClient.
  virtual HRESULT GetService(REFIID iid, void** service) = 0;
  // After one primed period; again after every Stop, without a reset.
  virtual HRESULT Start() = 0;
  // Discards queued data and signals no more; S_FALSE when already stopped. Returns within a period.
  virtual HRESULT Stop() = 0;
};
