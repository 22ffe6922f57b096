/*
 * Maps the Win32 event calls onto AudioEvent: a HANDLE is an AudioEvent pointer, creation is first
 * put to the installed backend, and each call refuses a null handle.
 */
#include "platform/audio/Win32Event.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioEvent.h"

AudioEvent* audioEventOf(HANDLE event) { return static_cast<AudioEvent*>(event); }

HANDLE CreateEventExA(void*, const char*, DWORD flags, DWORD desiredAccess) {
  // The backend may record or refuse the creation; the flags and access go only there, and the
  // event made does not depend on them.
  if (FAILED(CurrentAudioBackend().createEvent(flags, desiredAccess))) {
    return nullptr;
  }
  return AudioEvent::create();
}

BOOL SetEvent(HANDLE event) {
  if (event == nullptr) {
    return FALSE;
  }
  audioEventOf(event)->set();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds) {
  if (event == nullptr) {
    return WAIT_FAILED;
  }
  return audioEventOf(event)->wait(milliseconds);
}

BOOL CloseHandle(HANDLE event) {
  if (event == nullptr) {
    return FALSE;
  }
  audioEventOf(event)->release();
  return TRUE;
}
