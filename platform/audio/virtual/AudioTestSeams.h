// Test seam of the audio endpoint: a test installs a virtual device, and from then on the enumerator, the event
// and the apartment calls are that device's. Only tests call this; nothing here is read from the environment.
#pragma once

#include <memory>

class ScriptedAlsaDevice;
class VirtualAudioDevice;

// Test thread, now. Null installs the real backend (ALSA) again.
void AudioTestUseVirtualDevice(std::shared_ptr<VirtualAudioDevice> device);

// Any thread, now. The installed virtual device; null when the real backend serves.
std::shared_ptr<VirtualAudioDevice> installedVirtualAudioDevice();

// Test thread, before the stream is opened. The real ALSA backend's streams make their calls on `device` once they are
// set up; null gives them ALSA's again.
void AudioTestScriptAlsaDevice(std::shared_ptr<ScriptedAlsaDevice> device);
