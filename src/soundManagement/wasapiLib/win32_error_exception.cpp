/*
 * Builds the exception's message from the system's text for the result code. When the system has
 * none, it falls back to a text made with the code in hex.
 */
#include "soundManagement/wasapiLib/win32_error_exception.h"

#include <boost/format.hpp>

#include "soundManagement/wasapiLib/local_memory.h"
#include "utility/DebugLog.h"

namespace soundManagement::wasapiLib {

namespace {

std::wstring systemText(HRESULT code) {
  local_memory<wchar_t> text;
  // The system allocates the text and puts its address into `text`, which frees it with LocalFree
  // when the function returns.
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                                      static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(text.put()), 0, nullptr);
  if (length == 0 || !text) {
    return (boost::wformat(L"0x%x 不明なCOMエラー") % static_cast<DWORD>(code)).str();
  }
  return std::wstring(text.get(), length);
}

}  // namespace

win32_error_exception::win32_error_exception(HRESULT code) : code_(code) {
  writeDebugLog("wasapi win32_error_exception\n");
  message_ = systemText(code);
}

void throw_if_failed(HRESULT result) {
  if (FAILED(result)) {
    throw win32_error_exception(result);
  }
}

}  // namespace soundManagement::wasapiLib
