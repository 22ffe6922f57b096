#include "platform/audio/AlsaAudioClock.h"

#include "platform/audio/AlsaStream.h"

AlsaAudioClock::AlsaAudioClock(std::shared_ptr<AlsaStream> stream) : fStream(std::move(stream)) {}

HRESULT AlsaAudioClock::GetFrequency(UINT64* frequency) {
  return frequency == nullptr ? E_POINTER : fStream->frequency(*frequency);
}

HRESULT AlsaAudioClock::GetPosition(UINT64* position, UINT64* qpcPosition) {
  if (position == nullptr) {
    return E_POINTER;
  }
  if (qpcPosition != nullptr) {
    *qpcPosition = 0;
  }
  return fStream->position(*position);
}
