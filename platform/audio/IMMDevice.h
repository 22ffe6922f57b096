// The device role: activates the audio client of the endpoint. A device another program holds is unavailable here.
//
// [X] IID_IAudioClient activation        [ ] activation parameters, other interfaces, device properties: refused
#pragma once

#include "platform/audio/IUnknown.h"

class IMMDevice : public IUnknown {
 public:
  // Any thread, returns at once (the device is opened without waiting). IID_IAudioClient only, with one reference
  // for the caller. S_OK; AUDCLNT_E_DEVICE_IN_USE (another program holds it); E_NOTFOUND; E_NOINTERFACE;
  // E_POINTER.
  virtual HRESULT Activate(REFIID iid, DWORD classContext, void* activationParams, void** object) = 0;
};
