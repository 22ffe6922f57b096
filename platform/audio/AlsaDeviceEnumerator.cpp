#include "platform/audio/AlsaDeviceEnumerator.h"

#include <alsa/asoundlib.h>

#include <string>

#include "platform/audio/AlsaEndpoint.h"

HRESULT AlsaDeviceEnumerator::GetDefaultAudioEndpoint(EDataFlow dataFlow, ERole, IMMDevice** endpoint) {
  if (endpoint == nullptr) {
    return E_POINTER;
  }
  *endpoint = nullptr;
  int card = -1;
  if (dataFlow != eRender || snd_card_next(&card) < 0 || card < 0) {
    return E_NOTFOUND;
  }
  *endpoint = new AlsaEndpoint("hw:" + std::to_string(card) + ",0");
  return S_OK;
}
