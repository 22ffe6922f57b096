// The device role: activates the audio client of the endpoint. A device another program holds is unavailable here.
#pragma once

#include "platform/audio/IUnknown.h"

class IMMDevice : public IUnknown {
 public:
  // IID_IAudioClient only. S_OK; AUDCLNT_E_DEVICE_IN_USE; E_NOTFOUND; E_NOINTERFACE.
  virtual HRESULT Activate(REFIID iid, DWORD classContext, void* activationParams, void** object) = 0;
};
