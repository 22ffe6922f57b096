// The device enumerator role: hands out the default render endpoint, which on this platform is the installed
// backend's device (the hardware device named in the program's values or the first card; the tests' virtual
// device), never a setting of the player's.
//
// [X] the default render endpoint        [ ] roles: every role gives the same device; [ ] capture: E_NOTFOUND
// [ ] device collections, notifications and properties: not offered (the engine never asks)
#pragma once

#include "platform/audio/IMMDevice.h"

class IMMDeviceEnumerator : public IUnknown {
 public:
  // Any thread, returns at once. S_OK and a device with one reference for the caller; E_NOTFOUND when there is no
  // device; E_POINTER.
  virtual HRESULT GetDefaultAudioEndpoint(EDataFlow dataFlow, ERole role, IMMDevice** endpoint) = 0;
};
