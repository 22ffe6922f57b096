// The audio client role: the device's mix format, the exclusive event-driven stream on it, its period and its
// start and stop. Results are the Windows codes; AUDCLNT_E_DEVICE_IN_USE means another program holds the device.
// Every method may be called from any thread (the engine sets up on one thread and renders on another); none
// blocks longer than stated. Times are REFERENCE_TIME (100 ns units), sizes frames.
//
// [X] exclusive, event-driven streams, one period of buffer    [X] the Windows result codes and format layouts
// [X] the mix format: plain 18 bytes or extensible 40 bytes    [X] Start needs the event and an initialised stream
// [ ] shared mode, timer-driven streams, format conversion: refused (the engine never asks for them)
// [ ] period: the device's nearest to the asked one (ALSA rounds), reported by GetBufferSize
#pragma once

#include "platform/audio/IUnknown.h"

class IAudioClient : public IUnknown {
 public:
  // Any thread, returns at once. Exclusive (mode 1) and event-driven only; buffer duration must equal the
  // periodicity. S_OK; AUDCLNT_E_ALREADY_INITIALIZED, AUDCLNT_E_UNSUPPORTED_FORMAT,
  // AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL, AUDCLNT_E_INVALID_DEVICE_PERIOD, E_POINTER.
  virtual HRESULT Initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                             REFERENCE_TIME periodicity, const WAVEFORMATEX* format, LPCGUID sessionGuid) = 0;
  // Any thread, now. Frames of one period: the engine writes exactly that many per event. S_OK;
  // AUDCLNT_E_NOT_INITIALIZED, E_POINTER.
  virtual HRESULT GetBufferSize(UINT32* frames) = 0;
  // Any thread, now, never waiting for the device. Frames released and not yet played, as the device last told.
  // Read after the clock's position, the two never add up to more than the device has reached.
  // S_OK; AUDCLNT_E_NOT_INITIALIZED, AUDCLNT_E_DEVICE_INVALIDATED, E_POINTER.
  virtual HRESULT GetCurrentPadding(UINT32* frames) = 0;
  // Any thread, now. A format in CoTaskMemAlloc'd memory that the caller frees: extensible (40 bytes) or plain
  // (18 bytes), 16-bit. S_OK; AUDCLNT_E_UNSUPPORTED_FORMAT (the device has no 16-bit format), E_OUTOFMEMORY.
  virtual HRESULT GetMixFormat(WAVEFORMATEX** format) = 0;
  // Any thread, now. S_OK only for 16-bit integer PCM at exactly the device's rate and channel count;
  // AUDCLNT_E_UNSUPPORTED_FORMAT otherwise; never S_FALSE, so *closestMatch stays null.
  virtual HRESULT IsFormatSupported(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format,
                                    WAVEFORMATEX** closestMatch) = 0;
  // Any thread, now. The auto-reset event the device signals whenever a whole period of space is free while
  // started; the stream keeps a reference. S_OK; E_INVALIDARG for a null event.
  virtual HRESULT SetEventHandle(HANDLE event) = 0;
  // Any thread, now. IID_IAudioRenderClient or IID_IAudioClock, with one reference for the caller. S_OK;
  // E_NOINTERFACE, AUDCLNT_E_NOT_INITIALIZED, E_POINTER.
  virtual HRESULT GetService(REFIID iid, void** service) = 0;
  // Any thread, returns at once. After one primed period; again after every Stop, without a reset. S_OK;
  // AUDCLNT_E_NOT_INITIALIZED, AUDCLNT_E_EVENTHANDLE_NOT_SET, AUDCLNT_E_NOT_STOPPED, AUDCLNT_E_DEVICE_INVALIDATED.
  virtual HRESULT Start() = 0;
  // Any thread but the one waiting on the event; blocks up to about two periods. Discards queued data and signals
  // no more. S_OK; S_FALSE when already stopped; AUDCLNT_E_NOT_INITIALIZED.
  virtual HRESULT Stop() = 0;
};
