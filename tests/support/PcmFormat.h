// The exclusive stream format the audio tests ask for: extensible, signed 16-bit PCM, front left and right.
#pragma once

#include "platform/audio/AudioTypes.h"

inline WAVEFORMATEXTENSIBLE pcmFormat(DWORD rate, WORD channels) {
  WAVEFORMATEXTENSIBLE format{};
  format.Format = {WAVE_FORMAT_EXTENSIBLE, channels, rate, DWORD{2u * channels} * rate,
                   static_cast<WORD>(2 * channels), 16, 22};
  format.Samples.wValidBitsPerSample = 16;
  format.dwChannelMask = 0x3;
  format.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
  return format;
}
