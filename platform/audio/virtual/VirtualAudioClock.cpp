#include "platform/audio/virtual/VirtualAudioClock.h"

#include "platform/audio/virtual/VirtualAudioDevice.h"

VirtualAudioClock::VirtualAudioClock(std::shared_ptr<VirtualAudioDevice> device) : fDevice(std::move(device)) {
  fDevice->streamObjectOpened();
}

VirtualAudioClock::~VirtualAudioClock() { fDevice->streamObjectClosed(); }

HRESULT VirtualAudioClock::GetFrequency(UINT64* frequency) { return fDevice->clockFrequency(frequency); }

HRESULT VirtualAudioClock::GetPosition(UINT64* position, UINT64* qpcPosition) {
  if (qpcPosition != nullptr) {
    *qpcPosition = 0;
  }
  return fDevice->clockPosition(position);
}
