// The device enumerator of the real backend: the default render endpoint is the first hardware sound device,
// device 0 of the first card ALSA finds ("hw:0,0" on most machines), opened directly, past any sound server.
#pragma once

#include "platform/audio/IMMDeviceEnumerator.h"
#include "platform/audio/RefCounted.h"

class AlsaDeviceEnumerator : public RefCounted<IMMDeviceEnumerator> {
 public:
  // E_NOTFOUND when the machine has no sound card.
  HRESULT GetDefaultAudioEndpoint(EDataFlow dataFlow, ERole role, IMMDevice** endpoint) override;
};
