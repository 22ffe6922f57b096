// Where the COM runtime takes its endpoints from: the ALSA device unless another backend is installed. The tests'
// virtual device installs itself through this from its own library, which only tests link; the game's binary holds
// nothing of it.
#pragma once

#include <string>

#include "platform/audio/IMMDeviceEnumerator.h"

struct AudioBackend {
  // From CoInitializeEx, before the apartment is counted: S_OK lets it count, a failure code is the call's result.
  HRESULT (*initializeApartment)(DWORD coInit);
  // From CoCreateInstance of the enumerator: S_OK with *enumerator holding one reference, or a failure code.
  HRESULT (*createEnumerator)(DWORD classContext, IMMDeviceEnumerator** enumerator);
  // From CreateEventExA, before the event is made: S_OK lets it be made; a failure code makes the call give NULL.
  HRESULT (*createEvent)(DWORD flags, DWORD desiredAccess);
  // From AvSetMmThreadCharacteristicsA, on the render thread: true when the thread now runs at real-time priority.
  bool (*raiseRenderThread)();
};

// Any thread. Installs `backend` (which must outlive its use); null installs the ALSA backend again.
void SetAudioBackend(const AudioBackend* backend);
// Any thread. The installed backend; never null.
const AudioBackend& CurrentAudioBackend();

// Any thread, before the enumerator is made. The device the ALSA backend's default render endpoint opens, such as
// "hw:1,0" (the counterpart of the default device a user picks in a system's sound settings); empty, the default,
// for device 0 of the first card.
void SetDefaultAudioDeviceName(std::string deviceName);
std::string DefaultAudioDeviceName();
