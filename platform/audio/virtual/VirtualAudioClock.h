// The virtual audio device in the clock role: its position is the device time ticked since the stream started,
// underruns included, with the device's own time of the last tick; a run of silent periods is one underrun. The
// contract of the methods is IAudioClock's.
#pragma once

#include <memory>

#include "platform/audio/IAudioClock.h"
#include "platform/audio/RefCounted.h"

class VirtualAudioDevice;

class VirtualAudioClock : public RefCounted<IAudioClock> {
 public:
  explicit VirtualAudioClock(std::shared_ptr<VirtualAudioDevice> device);
  ~VirtualAudioClock() override;
  HRESULT GetFrequency(UINT64* frequency) override;
  HRESULT GetPosition(UINT64* position, UINT64* qpcPosition) override;
  HRESULT GetUnderruns(UINT32* count, UINT64* lostFrames) override;

 private:
  std::shared_ptr<VirtualAudioDevice> fDevice;
};
