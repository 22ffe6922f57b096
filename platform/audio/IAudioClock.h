// The audio clock role: where the device stands in its stream, in frames, and when it stood there. The count goes on
// through an underrun, as the device's own time does, so a renderer that was late sees how much the device lost and
// can skip it to stay on time; the underruns themselves are counted too.
//
// [X] GetFrequency: the stream's sample rate; GetPosition in frames    [X] the frames lost in underruns count
// [X] the time of a position: the monotonic clock in 100 ns units, not a performance counter (see GetPosition)
// [X] GetUnderruns: our own, the device's underruns one by one (a Windows device tells none)
// [ ] GetCharacteristics: not offered (the engine never asks)
#pragma once

#include "platform/audio/IUnknown.h"

class IAudioClock : public IUnknown {
 public:
  // Any thread, now. Position units per second. S_OK; E_POINTER.
  virtual HRESULT GetFrequency(UINT64* frequency) = 0;
  // Any thread, now, never waiting for the device. Frames the device has played or lost since the stream last
  // started: 0 before the start and again after a Stop. qpcPosition (may be null) is the time at which that
  // position held, read with it as one pair: CLOCK_MONOTONIC in 100 ns units, raw (its own origin, the machine's
  // boot, not the kit's: GetNowMicroseconds runs on the same clock at the same rate from another origin, so only
  // differences of the two compare); 0 while the device has told nothing since the start. The position is the one
  // the device last told (up to about two periods old), with the time it told it, except while the device waits
  // for data after an underrun: then the lost frames count on to the time of the call. A virtual device gives its
  // own virtual time since it was made, in the same units. The rate of a device's clock is the change of position
  // over the change of time between two pairs with no underrun between them (GetUnderruns): a loss is a step.
  // S_OK; E_POINTER, AUDCLNT_E_DEVICE_INVALIDATED.
  virtual HRESULT GetPosition(UINT64* position, UINT64* qpcPosition) = 0;
  // Any thread, now, never waiting for the device. The underruns the device had since the stream last started, each
  // counted once the device plays again after it (one that follows another before the device played on is one
  // more), and the frames they lost in all (position units); both 0 after a Stop. A device that stood still without
  // telling (a silent stall) had one too. S_OK; E_POINTER, AUDCLNT_E_DEVICE_INVALIDATED.
  virtual HRESULT GetUnderruns(UINT32* count, UINT64* lostFrames) = 0;
};
