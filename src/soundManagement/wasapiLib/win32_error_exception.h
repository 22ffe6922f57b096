// The error a failing core-audio call raises in the engine: the call's result code and its text (the system's
// text for the code, or one the engine makes when the system has none). Building one logs it.
#pragma once

#include <exception>
#include <string>

#include "platform/audio/AudioTypes.h"

namespace soundManagement::wasapiLib {

class win32_error_exception : public std::exception {
 public:
  explicit win32_error_exception(HRESULT code);

  const char* what() const noexcept override { return "HRESULT ERROR"; }
  HRESULT code() const { return code_; }
  const std::wstring& message() const { return message_; }

 private:
  HRESULT code_;
  std::wstring message_;
};

// Raises the call's code when it failed.
void throw_if_failed(HRESULT result);

}  // namespace soundManagement::wasapiLib
