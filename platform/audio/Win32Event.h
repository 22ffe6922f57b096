// The Win32 event calls the engine and the devices share: one handle type for the waiting engine and the
// signalling device.
#pragma once

#include "platform/audio/AudioTypes.h"

// Auto-reset (flags 0), unsignalled. NULL on failure (or when a test's virtual device says so).
HANDLE CreateEventExA(void* attributes, const char* name, DWORD flags, DWORD desiredAccess);
BOOL SetEvent(HANDLE event);
// WAIT_OBJECT_0 when signalled; WAIT_TIMEOUT; WAIT_FAILED for a null handle.
DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds);
BOOL CloseHandle(HANDLE event);

class AudioEvent;
// The event behind a handle (null for null).
AudioEvent* audioEventOf(HANDLE event);
