// The Win32 event calls the engine and the devices share: one handle type for the waiting engine and the
// signalling device. Any thread.
//
// [X] auto-reset events: a wait takes the signal, several sets before a wait count as one
// [X] timed waits in milliseconds, INFINITE            [ ] names, manual reset, security attributes: ignored
// [ ] timed waits run on the kit's clock, so a test's stopped virtual clock never lets a wait run out
// [ ] a timed wait on a device's event that runs out first has the device looked at on the waiting thread (the
//     device's own thread may have been held up with it): a device that is ready sets the event then
#pragma once

#include "platform/audio/AudioTypes.h"

// Any thread, now. Auto-reset (flags 0), unsignalled. NULL when the installed backend refuses it.
HANDLE CreateEventExA(void* attributes, const char* name, DWORD flags, DWORD desiredAccess);
// Any thread, now. TRUE; FALSE for a null handle.
BOOL SetEvent(HANDLE event);
// Any thread, blocks up to `milliseconds` of kit time (INFINITE: no limit), then has the device that sets the
// event look at it. WAIT_OBJECT_0 when signalled (the signal is taken); WAIT_TIMEOUT; WAIT_FAILED for a null handle.
DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds);
// Any thread, now. Drops the caller's reference; a device given the event keeps its own. TRUE; FALSE for null.
BOOL CloseHandle(HANDLE event);

class AudioEvent;
// Any thread, now. The event behind a handle (null for null).
AudioEvent* audioEventOf(HANDLE event);
