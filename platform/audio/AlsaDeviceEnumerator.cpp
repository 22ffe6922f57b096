/*
 * Picks the default render endpoint: the named device, else device 0 of the first card ALSA lists,
 * in an endpoint that opens nothing yet.
 */
#include "platform/audio/AlsaDeviceEnumerator.h"

#include <alsa/asoundlib.h>

#include <string>

#include "platform/audio/AlsaEndpoint.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioLog.h"

HRESULT AlsaDeviceEnumerator::GetDefaultAudioEndpoint(EDataFlow dataFlow, ERole, IMMDevice** endpoint) {
  if (endpoint == nullptr) {
    return E_POINTER;
  }
  *endpoint = nullptr;
  if (dataFlow != eRender) {
    return E_NOTFOUND;
  }
  std::string deviceName = DefaultAudioDeviceName();
  if (deviceName.empty()) {
    // snd_card_next from -1 gives the first card's number, or -1 when there is none; card 1 alone
    // gives "hw:1,0".
    int card = -1;
    if (snd_card_next(&card) < 0 || card < 0) {
      appendAudioLog("sound: no sound card found, and no device named");
      return E_NOTFOUND;
    }
    deviceName = "hw:" + std::to_string(card) + ",0";
  }
  *endpoint = new AlsaEndpoint(std::move(deviceName));
  return S_OK;
}
