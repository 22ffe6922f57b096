// The render client role: the writable space of the stream, one period at a time. Neither call ever blocks; both
// are made by the render thread after each event.
//
// [X] one buffer out at a time, released with exactly its frame count     [X] zero-filled buffers
// [ ] AUDCLNT_BUFFERFLAGS_SILENT: the flags are ignored (the engine never sets them)
// [ ] frames that find no room on the device are dropped, not queued: Windows guarantees the room after an event
#pragma once

#include "platform/audio/IUnknown.h"

class IAudioRenderClient : public IUnknown {
 public:
  // Render thread, now. frames × block-align bytes, zero-filled. S_OK; AUDCLNT_E_BUFFER_TOO_LARGE,
  // AUDCLNT_E_OUT_OF_ORDER (a buffer is already out), AUDCLNT_E_DEVICE_INVALIDATED (the device is gone),
  // AUDCLNT_E_NOT_INITIALIZED, E_POINTER.
  virtual HRESULT GetBuffer(UINT32 frames, BYTE** data) = 0;
  // Render thread, now. Queues the frames of the buffer GetBuffer gave. S_OK; S_FALSE when they met an underrun
  // and were dropped (the device had run dry; it starts again with the next frames); AUDCLNT_E_INVALID_SIZE for
  // another count, AUDCLNT_E_OUT_OF_ORDER without a buffer out, AUDCLNT_E_DEVICE_INVALIDATED.
  virtual HRESULT ReleaseBuffer(UINT32 frames, DWORD flags) = 0;
};
