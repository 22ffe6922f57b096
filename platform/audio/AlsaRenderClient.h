// The render client of an ALSA stream; it keeps the stream alive after the audio client is released. The contract
// of both methods is IAudioRenderClient's.
#pragma once

#include <memory>

#include "platform/audio/IAudioRenderClient.h"
#include "platform/audio/RefCounted.h"

class AlsaStream;

class AlsaRenderClient : public RefCounted<IAudioRenderClient> {
 public:
  explicit AlsaRenderClient(std::shared_ptr<AlsaStream> stream);
  HRESULT GetBuffer(UINT32 frames, BYTE** data) override;
  HRESULT ReleaseBuffer(UINT32 frames, DWORD flags) override;

 private:
  std::shared_ptr<AlsaStream> fStream;
};
