// The COM runtime calls the engine makes, reduced to what this platform needs: apartment set-up (no-ops), the
// device enumerator's creation (the first hardware sound device, or a test's virtual device), task memory for
// formats, and system texts for the audio result codes.
#pragma once

#include <cstddef>

#include "platform/audio/IUnknown.h"

// S_OK, then S_FALSE while the calling thread is already initialised. A test's virtual device may refuse it.
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
// CLSID_MMDeviceEnumerator with IID_IMMDeviceEnumerator only.
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD classContext, REFIID iid, void** object);

void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* memory);

// With FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM: stores a LocalFree'd text for a known audio
// result code through `buffer` (really an LPWSTR*) and gives its length; 0 for a code without text.
DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     void* arguments);
void* LocalFree(void* memory);
