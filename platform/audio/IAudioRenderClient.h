// The render client role: the writable space of the stream, one period at a time. Neither call ever blocks.
#pragma once

#include "platform/audio/IUnknown.h"

class IAudioRenderClient : public IUnknown {
 public:
  // frames × block-align bytes, zero-filled. AUDCLNT_E_BUFFER_TOO_LARGE, AUDCLNT_E_OUT_OF_ORDER (a buffer is
  // already out), AUDCLNT_E_DEVICE_INVALIDATED (the device is gone).
  virtual HRESULT GetBuffer(UINT32 frames, BYTE** data) = 0;
  // Queues the frames of the buffer GetBuffer gave; AUDCLNT_E_INVALID_SIZE for another count.
  virtual HRESULT ReleaseBuffer(UINT32 frames, DWORD flags) = 0;
};
