#include "platform/audio/Win32Event.h"

#include <string>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioTestSeams.h"
#include "platform/audio/VirtualAudioDevice.h"

AudioEvent* audioEventOf(HANDLE event) { return static_cast<AudioEvent*>(event); }

HANDLE CreateEventExA(void*, const char*, DWORD flags, DWORD desiredAccess) {
  if (const auto device = installedVirtualAudioDevice()) {
    const std::string arguments = std::to_string(flags) + ", " + std::to_string(desiredAccess);
    if (FAILED(device->recordCall(VirtualAudioCall::CreateEventExA, arguments))) {
      return nullptr;
    }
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
