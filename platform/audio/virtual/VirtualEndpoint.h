// The virtual audio device in the device role: activates its audio client. As IMMDevice::Activate; a device "held
// by another program" gives AUDCLNT_E_DEVICE_IN_USE, an injected failure its code.
#pragma once

#include <memory>

#include "platform/audio/IMMDevice.h"
#include "platform/audio/RefCounted.h"

class VirtualAudioDevice;

class VirtualEndpoint : public RefCounted<IMMDevice> {
 public:
  explicit VirtualEndpoint(std::shared_ptr<VirtualAudioDevice> device);
  HRESULT Activate(REFIID iid, DWORD classContext, void* activationParams, void** object) override;

 private:
  std::shared_ptr<VirtualAudioDevice> fDevice;
};
