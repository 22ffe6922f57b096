/*
 * Plays the clock role for a shared virtual device: the three queries go straight to the device,
 * which answers from its ticked frames and underrun counters, and the object counts itself among
 * the device's open stream objects while alive.
 */
#include "platform/audio/virtual/VirtualAudioClock.h"

#include "platform/audio/virtual/VirtualAudioDevice.h"

VirtualAudioClock::VirtualAudioClock(std::shared_ptr<VirtualAudioDevice> device) : fDevice(std::move(device)) {
  fDevice->streamObjectOpened();
}

VirtualAudioClock::~VirtualAudioClock() { fDevice->streamObjectClosed(); }

HRESULT VirtualAudioClock::GetFrequency(UINT64* frequency) { return fDevice->clockFrequency(frequency); }

HRESULT VirtualAudioClock::GetPosition(UINT64* position, UINT64* qpcPosition) {
  return fDevice->clockPosition(position, qpcPosition);
}

HRESULT VirtualAudioClock::GetUnderruns(UINT32* count, UINT64* lostFrames) {
  return fDevice->streamUnderruns(count, lostFrames);
}
