// Reference counting shared by every interface of the audio endpoint: an object lives while someone holds a
// reference, so a render client keeps its stream alive after the audio client that made it is released.
#pragma once

#include "platform/audio/AudioTypes.h"

class IUnknown {
 public:
  IUnknown() = default;
  IUnknown(const IUnknown&) = delete;
  IUnknown& operator=(const IUnknown&) = delete;

  virtual ULONG AddRef() = 0;
  // Drops one reference; the object is gone once the count reaches 0. The count left.
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};
