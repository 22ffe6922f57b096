// Owner of an event handle, closed when the owner goes.
#pragma once

#include "platform/audio/AudioTypes.h"

namespace soundManagement::wasapiLib {

class event_handle {
 public:
  explicit event_handle(HANDLE handle) : handle_(handle) {}
  ~event_handle();
  event_handle(const event_handle&) = delete;
  event_handle& operator=(const event_handle&) = delete;

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HANDLE handle_;
};

}  // namespace soundManagement::wasapiLib
