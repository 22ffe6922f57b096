// The COM runtime calls the engine makes, reduced to what this platform needs: apartment set-up (counted per
// thread), the device enumerator's creation (from the installed backend, AudioBackend.h), task memory for formats,
// and system texts for the audio result codes. Any thread; nothing here blocks.
//
// [X] CoInitializeEx counts per thread: S_OK first, S_FALSE again    [X] task memory is malloc'd
// [X] texts for the audio result codes this layer gives, in English     [ ] apartment models: all threads alike
// [ ] other classes, aggregation and other languages: refused or text-less (the engine asks for none)
#pragma once

#include <cstddef>

#include "platform/audio/IUnknown.h"

// Calling thread, now. S_OK, then S_FALSE while the calling thread is already initialised; a backend may refuse it
// with its own code.
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
// Calling thread, now. Undoes one CoInitializeEx of this thread; harmless when none is left.
void CoUninitialize();
// Any thread, now. CLSID_MMDeviceEnumerator with IID_IMMDeviceEnumerator only, one reference for the caller. S_OK;
// E_NOINTERFACE for anything else or an outer object; E_POINTER; a backend's refusal.
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD classContext, REFIID iid, void** object);

// Any thread, now. Null when out of memory; free with CoTaskMemFree (null is harmless).
void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* memory);

// Any thread, now. With FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM: stores a LocalFree'd text for
// a known audio result code through `buffer` (really an LPWSTR*) and gives its length; 0 for a code without text,
// without that flag or when out of memory.
DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     void* arguments);
// Any thread, now. Frees a FormatMessageW text. Null.
void* LocalFree(void* memory);
