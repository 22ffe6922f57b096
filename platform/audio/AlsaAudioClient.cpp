/*
 * Presents an AlsaStream as a Windows audio client, accepting only exclusive, event-driven streams
 * in the device's exact format. Each method checks its arguments and then hands the work to the
 * shared stream. The render client and clock returned by GetService use that same stream, so they
 * see the state Initialize, Start and Stop set. Services are handed out only once the stream
 * reports a period size.
 */
#include "platform/audio/AlsaAudioClient.h"

#include <cstring>

#include "platform/audio/AlsaAudioClock.h"
#include "platform/audio/AlsaRenderClient.h"
#include "platform/audio/AlsaStream.h"
#include "platform/audio/ComRuntime.h"
#include "platform/audio/WaveFormatRules.h"

AlsaAudioClient::AlsaAudioClient(std::shared_ptr<AlsaStream> stream) : fStream(std::move(stream)) {}

// Shared by Initialize and IsFormatSupported: it checks null first, then rejects shared mode, then
// accepts a format only if it is exact and the stream supports its rate and channel count.
HRESULT AlsaAudioClient::formatResult(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format) {
  if (format == nullptr) {
    return E_POINTER;
  }
  if (shareMode != AUDCLNT_SHAREMODE_EXCLUSIVE) {
    return AUDCLNT_E_EXCLUSIVE_MODE_NOT_ALLOWED;
  }
  const bool exact = isExactDeviceFormat(*format, format->nSamplesPerSec, format->nChannels) &&
                     fStream->supports(format->nSamplesPerSec, format->nChannels);
  return exact ? S_OK : AUDCLNT_E_UNSUPPORTED_FORMAT;
}

HRESULT AlsaAudioClient::Initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                                    REFERENCE_TIME periodicity, const WAVEFORMATEX* format, LPCGUID) {
  if ((streamFlags & AUDCLNT_STREAMFLAGS_EVENTCALLBACK) == 0) {
    return E_INVALIDARG;
  }
  // In exclusive event mode the buffer must be one period, for example 100000 for both (10 ms in
  // 100 ns units).
  if (bufferDuration != periodicity) {
    return AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL;
  }
  if (periodicity <= 0) {
    return AUDCLNT_E_INVALID_DEVICE_PERIOD;
  }
  const HRESULT supported = formatResult(shareMode, format);
  if (FAILED(supported)) {
    return supported;
  }
  return fStream->initialize(format->nSamplesPerSec, format->nChannels, periodicity);
}

HRESULT AlsaAudioClient::GetBufferSize(UINT32* frames) {
  return frames == nullptr ? E_POINTER : fStream->periodFrames(*frames);
}

HRESULT AlsaAudioClient::GetMixFormat(WAVEFORMATEX** format) {
  if (format == nullptr) {
    return E_POINTER;
  }
  *format = nullptr;
  DWORD rate = 0;
  WORD channels = 0;
  const HRESULT known = fStream->mixFormat(rate, channels);
  if (FAILED(known)) {
    return known;
  }
  WAVEFORMATEXTENSIBLE mix{};
  mix.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  mix.Format.nChannels = channels;
  mix.Format.nSamplesPerSec = rate;
  mix.Format.wBitsPerSample = 16;
  // With 2 channels at 48000 Hz, nBlockAlign is 4 and nAvgBytesPerSec is 192000.
  mix.Format.nBlockAlign = static_cast<WORD>(2 * channels);
  mix.Format.nAvgBytesPerSec = DWORD{mix.Format.nBlockAlign} * rate;
  // Counts only the extensible fields that follow the base WAVEFORMATEX.
  mix.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
  mix.Samples.wValidBitsPerSample = 16;
  mix.dwChannelMask = channelMaskFor(channels);
  mix.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
  // The caller owns this block and frees it with CoTaskMemFree.
  void* memory = CoTaskMemAlloc(sizeof mix);
  if (memory == nullptr) {
    return E_OUTOFMEMORY;
  }
  std::memcpy(memory, &mix, sizeof mix);
  *format = static_cast<WAVEFORMATEX*>(memory);
  return S_OK;
}

HRESULT AlsaAudioClient::IsFormatSupported(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format,
                                           WAVEFORMATEX** closestMatch) {
  // No nearest format is offered, because formatResult accepts only exact matches.
  if (closestMatch != nullptr) {
    *closestMatch = nullptr;
  }
  return formatResult(shareMode, format);
}

HRESULT AlsaAudioClient::SetEventHandle(HANDLE event) { return fStream->setEvent(event); }

HRESULT AlsaAudioClient::GetService(REFIID iid, void** service) {
  if (service == nullptr) {
    return E_POINTER;
  }
  *service = nullptr;
  if (!(iid == IID_IAudioRenderClient) && !(iid == IID_IAudioClock)) {
    return E_NOINTERFACE;
  }
  // This fails until the stream has a period size, so services cannot exist before Initialize
  // succeeds.
  UINT32 frames = 0;
  const HRESULT initialized = fStream->periodFrames(frames);
  if (FAILED(initialized)) {
    return initialized;
  }
  if (iid == IID_IAudioClock) {
    *service = static_cast<IAudioClock*>(new AlsaAudioClock(fStream));
  } else {
    *service = static_cast<IAudioRenderClient*>(new AlsaRenderClient(fStream));
  }
  return S_OK;
}

HRESULT AlsaAudioClient::GetCurrentPadding(UINT32* frames) {
  return frames == nullptr ? E_POINTER : fStream->padding(*frames);
}

HRESULT AlsaAudioClient::Start() { return fStream->start(); }

HRESULT AlsaAudioClient::Stop() { return fStream->stop(); }
