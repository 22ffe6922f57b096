/*
 * Implements the COM calls the audio engine makes. Apartment set-up is counted per thread once the
 * installed backend accepts it, and the device enumerator comes from that same backend.
 * FormatMessageW looks result codes up in a fixed table and returns a malloc'd copy, which
 * LocalFree releases. Task memory is plain malloc and free.
 */
#include "platform/audio/ComRuntime.h"

#include <cstdlib>
#include <cwchar>

#include "platform/audio/AudioBackend.h"

namespace {

// Kept per thread, so one thread's CoUninitialize never unwinds another thread's count; it only
// counts and holds no backend state.
thread_local int t_apartmentDepth = 0;

struct ResultText {
  HRESULT code;
  const wchar_t* text;
};

// resultText searches this table linearly; a code that is not listed gets no text from
// FormatMessageW.
constexpr ResultText kResultTexts[] = {
    {E_NOINTERFACE, L"No such interface supported."},
    {E_POINTER, L"Invalid pointer."},
    {E_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, L"The parameter is incorrect."},
    {E_NOTFOUND, L"Element not found: there is no sound device."},
    {AUDCLNT_E_NOT_INITIALIZED, L"The audio stream has not been successfully initialized."},
    {AUDCLNT_E_ALREADY_INITIALIZED, L"The audio stream has already been initialized."},
    {AUDCLNT_E_DEVICE_INVALIDATED, L"The audio endpoint device has been unplugged or is no longer available."},
    {AUDCLNT_E_NOT_STOPPED, L"The audio stream was not stopped at the time of the call."},
    {AUDCLNT_E_BUFFER_TOO_LARGE, L"The requested buffer is too large."},
    {AUDCLNT_E_OUT_OF_ORDER, L"A previous GetBuffer call is still in effect."},
    {AUDCLNT_E_UNSUPPORTED_FORMAT, L"The requested sound format is not supported."},
    {AUDCLNT_E_INVALID_SIZE, L"The number of frames released differs from the number requested."},
    {AUDCLNT_E_DEVICE_IN_USE, L"The device is already in use by another program."},
    {AUDCLNT_E_EXCLUSIVE_MODE_NOT_ALLOWED, L"Exclusive mode is not allowed on this device."},
    {AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL, L"The buffer duration differs from the periodicity."},
    {AUDCLNT_E_EVENTHANDLE_NOT_SET, L"The stream has no event handle."},
    {AUDCLNT_E_BUFFER_SIZE_ERROR, L"The buffer size is not allowed for this device."},
    {AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED, L"The buffer size is not aligned."},
    {AUDCLNT_E_INVALID_DEVICE_PERIOD, L"The device period is not allowed."},
};

const wchar_t* resultText(HRESULT code) {
  for (const ResultText& entry : kResultTexts) {
    if (entry.code == code) {
      return entry.text;
    }
  }
  return nullptr;
}

}  // namespace

HRESULT CoInitializeEx(void*, DWORD coInit) {
  // A refusal from the backend is returned before the count changes, so a refused thread stays
  // uninitialised.
  if (const HRESULT refused = CurrentAudioBackend().initializeApartment(coInit); FAILED(refused)) {
    return refused;
  }
  // Post-increment: the first call sees 0 and returns S_OK, so two calls on one thread give S_OK
  // and then S_FALSE and leave the depth at 2.
  return t_apartmentDepth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  // Stops at zero: three calls after one CoInitializeEx leave the depth at 0, and the next
  // CoInitializeEx returns S_OK again.
  if (t_apartmentDepth > 0) {
    --t_apartmentDepth;
  }
}

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD classContext, REFIID iid, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  // *object was cleared first, so every failing return leaves the caller a null pointer; only the
  // enumerator class with its interface, without aggregation, reaches the backend.
  if (outer != nullptr || !(classId == CLSID_MMDeviceEnumerator) || !(iid == IID_IMMDeviceEnumerator)) {
    return E_NOINTERFACE;
  }
  IMMDeviceEnumerator* enumerator = nullptr;
  // classContext is passed to the backend unchanged; *object is set only on success, so a refusal
  // from the backend still leaves it null.
  const HRESULT result = CurrentAudioBackend().createEnumerator(classContext, &enumerator);
  if (SUCCEEDED(result)) {
    *object = enumerator;
  }
  return result;
}

void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes); }

void CoTaskMemFree(void* memory) { std::free(memory); }

DWORD FormatMessageW(DWORD flags, const void*, DWORD messageId, DWORD, LPWSTR buffer, DWORD, void*) {
  const wchar_t* text = resultText(static_cast<HRESULT>(messageId));
  // Returns 0 unless the code is in the table and the caller asked for an allocated buffer; the
  // size argument goes unused because the copy is sized to the text.
  if (text == nullptr || buffer == nullptr || (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) == 0) {
    return 0;
  }
  const std::size_t length = std::wcslen(text);
  // length + 1 leaves room for the terminator; "Invalid pointer." has 16 characters and takes 17
  // wide characters.
  auto* copy = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
  if (copy == nullptr) {
    return 0;
  }
  // Copies the terminator as well; the next line stores the copy through buffer, which holds the
  // address of the caller's LPWSTR.
  std::wmemcpy(copy, text, length + 1);
  *reinterpret_cast<LPWSTR*>(buffer) = copy;
  // The count leaves out the terminator.
  return static_cast<DWORD>(length);
}

// Pairs with the malloc in FormatMessageW and returns null, the result Windows gives on success.
void* LocalFree(void* memory) {
  std::free(memory);
  return nullptr;
}
