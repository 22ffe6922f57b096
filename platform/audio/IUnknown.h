// Reference counting shared by every interface of the audio endpoint: an object lives while someone holds a
// reference, so a render client keeps its stream alive after the audio client that made it is released.
#pragma once

#include "platform/audio/AudioTypes.h"

// [X] AddRef and Release, atomic, from any thread    [ ] QueryInterface: not offered (the engine never asks)
class IUnknown {
 public:
  IUnknown() = default;
  IUnknown(const IUnknown&) = delete;
  IUnknown& operator=(const IUnknown&) = delete;

  // Any thread, now. The count after adding one reference.
  virtual ULONG AddRef() = 0;
  // Any thread, now. Drops one reference; the object is gone once the count reaches 0. The count left.
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};
