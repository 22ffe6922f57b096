// The clock of an ALSA stream; it keeps the stream alive after the audio client is released. The contract of its
// methods is IAudioClock's.
#pragma once

#include <memory>

#include "platform/audio/IAudioClock.h"
#include "platform/audio/RefCounted.h"

class AlsaStream;

class AlsaAudioClock : public RefCounted<IAudioClock> {
 public:
  explicit AlsaAudioClock(std::shared_ptr<AlsaStream> stream);
  HRESULT GetFrequency(UINT64* frequency) override;
  HRESULT GetPosition(UINT64* position, UINT64* qpcPosition) override;
  HRESULT GetUnderruns(UINT32* count, UINT64* lostFrames) override;

 private:
  std::shared_ptr<AlsaStream> fStream;
};
