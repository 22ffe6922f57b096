// The engine's COM apartment: initialised when the engine is built, uninitialised when it goes, only if the
// initialisation succeeded.
#pragma once

#include "platform/audio/AudioTypes.h"

namespace soundManagement::wasapiLib {

class com_initializer {
 public:
  com_initializer();
  ~com_initializer();
  com_initializer(const com_initializer&) = delete;
  com_initializer& operator=(const com_initializer&) = delete;

  bool succeeded() const { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};

}  // namespace soundManagement::wasapiLib
