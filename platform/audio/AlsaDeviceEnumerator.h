// The device enumerator of the real backend: the default render endpoint is the hardware device named through
// SetDefaultAudioDeviceName, else device 0 of the first card ALSA finds ("hw:0,0" on most machines), opened
// directly, past any sound server.
#pragma once

#include "platform/audio/IMMDeviceEnumerator.h"
#include "platform/audio/RefCounted.h"

class AlsaDeviceEnumerator : public RefCounted<IMMDeviceEnumerator> {
 public:
  // Any thread, returns at once. S_OK; E_NOTFOUND for a capture flow or when no device is named and the machine has
  // no sound card (logged; a named device that does not exist fails later, at Activate); E_POINTER.
  HRESULT GetDefaultAudioEndpoint(EDataFlow dataFlow, ERole role, IMMDevice** endpoint) override;
};
