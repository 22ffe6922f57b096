/*
 * Answers the clock's three questions by handing the caller's out-pointers, once checked for null,
 * to the shared stream and returning its result.
 */
#include "platform/audio/AlsaAudioClock.h"

#include "platform/audio/AlsaStream.h"

namespace {

// The stream's time is in nanoseconds and the second position is in units of 100 ns: 2,500,000 ns
// becomes 25,000.
constexpr std::int64_t kNanosecondsPerClockUnit = 100;

}  // namespace

AlsaAudioClock::AlsaAudioClock(std::shared_ptr<AlsaStream> stream) : fStream(std::move(stream)) {}

HRESULT AlsaAudioClock::GetFrequency(UINT64* frequency) {
  return frequency == nullptr ? E_POINTER : fStream->frequency(*frequency);
}

HRESULT AlsaAudioClock::GetPosition(UINT64* position, UINT64* qpcPosition) {
  if (position == nullptr) {
    return E_POINTER;
  }
  std::int64_t time = 0;
  const HRESULT read = fStream->position(*position, time);
  // This one is optional, and it is written even when the read failed, as 0.
  if (qpcPosition != nullptr) {
    *qpcPosition = static_cast<UINT64>(time / kNanosecondsPerClockUnit);
  }
  return read;
}

HRESULT AlsaAudioClock::GetUnderruns(UINT32* count, UINT64* lostFrames) {
  if (count == nullptr || lostFrames == nullptr) {
    return E_POINTER;
  }
  return fStream->underruns(*count, *lostFrames);
}
