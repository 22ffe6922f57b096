// The audio clock role: where the device stands in its stream, in frames. The count goes on through an underrun,
// as the device's own time does, so a renderer that was late sees how much the device lost and can skip it to
// stay on time.
//
// [X] GetFrequency: the stream's sample rate; GetPosition in frames    [X] the frames lost in underruns count
// [ ] the performance-counter time of a position: 0 (the engine never asks for it)
// [ ] GetCharacteristics: not offered (the engine never asks)
#pragma once

#include "platform/audio/IUnknown.h"

class IAudioClock : public IUnknown {
 public:
  // Any thread, now. Position units per second. S_OK; E_POINTER.
  virtual HRESULT GetFrequency(UINT64* frequency) = 0;
  // Any thread, now. Frames the device has played or lost since the stream last started: 0 before the start and
  // again after a Stop. qpcPosition may be null. S_OK; E_POINTER, AUDCLNT_E_DEVICE_INVALIDATED.
  virtual HRESULT GetPosition(UINT64* position, UINT64* qpcPosition) = 0;
};
