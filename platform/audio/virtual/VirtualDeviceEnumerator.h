// The device enumerator of the virtual audio device: its one endpoint is the test's device. As
// IMMDeviceEnumerator::GetDefaultAudioEndpoint; an injected failure gives its code.
#pragma once

#include <memory>

#include "platform/audio/IMMDeviceEnumerator.h"
#include "platform/audio/RefCounted.h"

class VirtualAudioDevice;

class VirtualDeviceEnumerator : public RefCounted<IMMDeviceEnumerator> {
 public:
  explicit VirtualDeviceEnumerator(std::shared_ptr<VirtualAudioDevice> device);
  HRESULT GetDefaultAudioEndpoint(EDataFlow dataFlow, ERole role, IMMDevice** endpoint) override;

 private:
  std::shared_ptr<VirtualAudioDevice> fDevice;
};
