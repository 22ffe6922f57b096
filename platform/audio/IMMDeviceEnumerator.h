// The device enumerator role: hands out the default render endpoint, which on this platform is the layer's own
// device (the first hardware sound device, or the virtual device of the tests), never a game setting.
#pragma once

#include "platform/audio/IMMDevice.h"

class IMMDeviceEnumerator : public IUnknown {
 public:
  // S_OK and a device with one reference for the caller; E_NOTFOUND when there is no device.
  virtual HRESULT GetDefaultAudioEndpoint(EDataFlow dataFlow, ERole role, IMMDevice** endpoint) = 0;
};
