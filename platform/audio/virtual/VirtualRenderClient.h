// The virtual audio device in the render client role.
#pragma once

#include <memory>

#include "platform/audio/IAudioRenderClient.h"
#include "platform/audio/RefCounted.h"

class VirtualAudioDevice;

class VirtualRenderClient : public RefCounted<IAudioRenderClient> {
 public:
  explicit VirtualRenderClient(std::shared_ptr<VirtualAudioDevice> device);
  HRESULT GetBuffer(UINT32 frames, BYTE** data) override;
  HRESULT ReleaseBuffer(UINT32 frames, DWORD flags) override;

 private:
  std::shared_ptr<VirtualAudioDevice> fDevice;
};
