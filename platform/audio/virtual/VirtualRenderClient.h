// The virtual audio device in the render client role. The contract of both methods is IAudioRenderClient's, and the
// device checks the protocol (pairs, sizes) and collects what it breaks.
#pragma once

#include <memory>

#include "platform/audio/IAudioRenderClient.h"
#include "platform/audio/RefCounted.h"

class VirtualAudioDevice;

class VirtualRenderClient : public RefCounted<IAudioRenderClient> {
 public:
  explicit VirtualRenderClient(std::shared_ptr<VirtualAudioDevice> device);
  ~VirtualRenderClient() override;
  HRESULT GetBuffer(UINT32 frames, BYTE** data) override;
  HRESULT ReleaseBuffer(UINT32 frames, DWORD flags) override;

 private:
  std::shared_ptr<VirtualAudioDevice> fDevice;
};
