// An ALSA hardware device in the device role: activating its audio client opens the device, exclusively.
#pragma once

#include <string>

#include "platform/audio/IMMDevice.h"
#include "platform/audio/RefCounted.h"

class AlsaEndpoint : public RefCounted<IMMDevice> {
 public:
  explicit AlsaEndpoint(std::string deviceName);
  // As IMMDevice::Activate; the device is opened here, exclusively.
  HRESULT Activate(REFIID iid, DWORD classContext, void* activationParams, void** object) override;

 private:
  std::string fDeviceName;
};
