/*
 * Simulates an exclusive-mode audio endpoint driven by explicit ticks. Every recorded endpoint
 * call goes through perform, which under the mutex counts the call's occurrence, either gives an
 * injected result or runs the call's own checks, and appends a record with arguments and format
 * bytes. Released periods wait in a queue of at most two; each tick moves the device and kit
 * clocks by one period, plays a queued period or a silent one, and sets the event when a period of
 * space is free. The test thread follows the render thread by polling whether it is blocked on the
 * event, under a real-time limit.
 */
#include "platform/audio/virtual/VirtualAudioDevice.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/ComRuntime.h"
#include "platform/audio/WaveFormatRules.h"
#include "platform/audio/Win32Event.h"
#include "platform/kit/testseams/VirtualClock.h"

namespace {

// GetBuffer is refused once two periods are queued: with 480-frame periods, padding can reach 960
// frames but not more.
constexpr std::size_t kQueuePeriods = 2;
constexpr std::uint64_t kClockUnitsPerSecond = 10'000'000;  // of the position's time: 100 ns
constexpr auto kRendererPoll = std::chrono::microseconds(100);
constexpr auto kRendererLimit = std::chrono::seconds(20);  // a hang guard, never a measurement

// Copies waveFormatSize bytes, so an extensible format's tail is recorded too; a null format
// records as empty.
std::vector<BYTE> formatBytes(const WAVEFORMATEX* format) {
  if (format == nullptr) {
    return {};
  }
  const auto* bytes = reinterpret_cast<const BYTE*>(format);
  return {bytes, bytes + waveFormatSize(*format)};
}

// 16 bytes hold "0x", up to eight hex digits of a 32-bit DWORD and the terminator.
std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

}  // namespace

// A zero periodFrames means rate / 100, a 10 ms period: 480 frames at 48000 Hz.
VirtualAudioDevice::VirtualAudioDevice(VirtualAudioConfig config)
    : fConfig(config), fPeriodFrames(config.periodFrames != 0 ? config.periodFrames : config.rate / 100) {}

// The device holds one reference on the event taken in setEventHandle; it is dropped here.
VirtualAudioDevice::~VirtualAudioDevice() {
  if (fEvent != nullptr) {
    fEvent->release();
  }
}

template <class Operation>
HRESULT VirtualAudioDevice::perform(VirtualAudioCall call, std::string arguments,
                                    const WAVEFORMATEX* const* format, Operation operation) {
  std::lock_guard lock(fMutex);
  // Occurrences count from 1 per call kind and count injected calls too, so inject(call, 2, ...)
  // hits the second call whatever the first gave.
  const int occurrence = ++fOccurrences[call];
  const auto injected = fInjections.find({call, occurrence});
  const HRESULT result = injected != fInjections.end() ? injected->second : operation();
  // The format is read after the operation ran, so GetMixFormat records the format it produced,
  // and an injected GetMixFormat, which leaves *format null, records none.
  fCalls.push_back({call, std::move(arguments), formatBytes(format != nullptr ? *format : nullptr), result});
  return result;
}

// A later inject for the same call and occurrence replaces the earlier result; an occurrence
// already past never fires.
void VirtualAudioDevice::inject(VirtualAudioCall call, int occurrence, HRESULT result) {
  std::lock_guard lock(fMutex);
  fInjections[{call, occurrence}] = result;
}

void VirtualAudioDevice::setHeldByAnotherProgram(bool held) {
  std::lock_guard lock(fMutex);
  fHeld = held;
}

void VirtualAudioDevice::setSignalling(bool on) {
  std::lock_guard lock(fMutex);
  fSignalling = on;
}

// The event is set once so a waiter wakes and meets the lost device; later ticks still move the
// clock but play nothing and set no event, since passPeriod and tick check fLost.
void VirtualAudioDevice::loseDevice() {
  std::lock_guard lock(fMutex);
  fLost = true;
  if (fEvent != nullptr) {
    fEvent->set();
  }
}

void VirtualAudioDevice::tick() {
  std::lock_guard lock(fMutex);
  passPeriod();
  // The event is set only on a started, not lost, signalling stream with a period free, but
  // waiters are woken after every tick so timed waits can look again at the kit clock's new time.
  if (fStarted && !fLost && fSignalling) {
    signalIfSpace();
  }
  if (fEvent != nullptr) {
    fEvent->wakeWaiters();
  }
}

VirtualRendererState VirtualAudioDevice::holdUp(int periods) {
  AudioEvent* event = nullptr;
  std::uint64_t waitsBefore = 0;
  {
    std::lock_guard lock(fMutex);
    for (int period = 0; period < periods; ++period) {
      passPeriod();
    }
    // Without an event nothing can be woken, so Stopped is given at once, though the periods have
    // already passed.
    if (fEvent == nullptr) {
      return VirtualRendererState::Stopped;
    }
    // The event is retained under the lock so it outlives the unlocked polling below even if
    // setEventHandle replaces it meanwhile.
    event = fEvent;
    event->retain();
    // The wait count from before the wake tells a fresh wait from the one the thread was already
    // blocked in.
    waitsBefore = event->waitsBegun();
    event->wakeWaiters();
  }
  const auto limit = std::chrono::steady_clock::now() + kRendererLimit;
  VirtualRendererState state = rendererState();
  // Polling ends on Stopped, on the 20 s guard, or on Waiting once a new wait has begun since the
  // wake.
  while (state != VirtualRendererState::Stopped && std::chrono::steady_clock::now() < limit &&
         (state != VirtualRendererState::Waiting || event->waitsBegun() == waitsBefore)) {
    std::this_thread::sleep_for(kRendererPoll);
    state = rendererState();
  }
  event->release();
  return state;
}

// The clock moves on every pass; a period plays only on a started stream that is not lost, so
// ticks while stopped record no underruns.
void VirtualAudioDevice::passPeriod() {
  advanceClockOnePeriod();
  if (fStarted && !fLost) {
    playOnePeriod();
  }
}

// Busy is given back only when the 20 s guard ran out.
VirtualRendererState VirtualAudioDevice::awaitRenderer() {
  const auto limit = std::chrono::steady_clock::now() + kRendererLimit;
  VirtualRendererState state = rendererState();
  while (state == VirtualRendererState::Busy && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(kRendererPoll);
    state = rendererState();
  }
  return state;
}

// Unlike awaitRenderer, a stopped stream does not end this wait: it keeps polling until Waiting or
// the limit.
bool VirtualAudioDevice::awaitRendererWaiting() {
  const auto limit = std::chrono::steady_clock::now() + kRendererLimit;
  while (rendererState() != VirtualRendererState::Waiting) {
    if (std::chrono::steady_clock::now() > limit) {
      return false;
    }
    std::this_thread::sleep_for(kRendererPoll);
  }
  return true;
}

VirtualRendererState VirtualAudioDevice::rendererState() {
  AudioEvent* event = nullptr;
  {
    std::lock_guard lock(fMutex);
    // A started stream always has an event, since start refuses without one and setEventHandle
    // never stores null.
    if (!fStarted) {
      return VirtualRendererState::Stopped;
    }
    event = fEvent;
    event->retain();
  }
  // The waiter query runs outside the device mutex, on the event retained above.
  const bool waiting = event->hasBlockedWaiter();
  event->release();
  return waiting ? VirtualRendererState::Waiting : VirtualRendererState::Busy;
}

std::vector<std::int16_t> VirtualAudioDevice::played() const {
  std::lock_guard lock(fMutex);
  return fPlayed;
}

std::vector<std::int16_t> VirtualAudioDevice::received() const {
  std::lock_guard lock(fMutex);
  return fReceived;
}

int VirtualAudioDevice::underruns() const {
  std::lock_guard lock(fMutex);
  return fUnderruns;
}

int VirtualAudioDevice::openStreamObjects() const {
  std::lock_guard lock(fMutex);
  return fOpenStreamObjects;
}

void VirtualAudioDevice::streamObjectOpened() {
  std::lock_guard lock(fMutex);
  ++fOpenStreamObjects;
}

void VirtualAudioDevice::streamObjectClosed() {
  std::lock_guard lock(fMutex);
  --fOpenStreamObjects;
}

std::vector<VirtualAudioCallRecord> VirtualAudioDevice::calls() const {
  std::lock_guard lock(fMutex);
  return fCalls;
}

std::vector<std::string> VirtualAudioDevice::protocolErrors() const {
  std::lock_guard lock(fMutex);
  return fProtocolErrors;
}

// No lock: fPeriodFrames is const after construction.
UINT32 VirtualAudioDevice::periodFrames() const { return fPeriodFrames; }

bool VirtualAudioDevice::started() const {
  std::lock_guard lock(fMutex);
  return fStarted;
}

// Records the call with no check of its own, so it gives S_OK unless injected.
HRESULT VirtualAudioDevice::recordCall(VirtualAudioCall call, std::string arguments) {
  return perform(call, std::move(arguments), nullptr, [] { return S_OK; });
}

HRESULT VirtualAudioDevice::defaultEndpoint(std::string arguments) {
  return recordCall(VirtualAudioCall::GetDefaultAudioEndpoint, std::move(arguments));
}

HRESULT VirtualAudioDevice::activate(std::string arguments) {
  return perform(VirtualAudioCall::Activate, std::move(arguments), nullptr,
                 [this] { return fHeld ? AUDCLNT_E_DEVICE_IN_USE : S_OK; });
}

// *format is nulled before perform, so any failure leaves it null; on success it is CoTaskMemAlloc
// memory the caller frees with CoTaskMemFree, as GetMixFormat's contract asks.
HRESULT VirtualAudioDevice::mixFormat(WAVEFORMATEX** format) {
  if (format == nullptr) {
    return E_POINTER;
  }
  *format = nullptr;
  return perform(VirtualAudioCall::GetMixFormat, "", format, [&] {
    *format = newMixFormat();
    return *format != nullptr ? S_OK : E_OUTOFMEMORY;
  });
}

WAVEFORMATEX* VirtualAudioDevice::newMixFormat() const {
  // Extensible at 2 channels: 32 / 8 * 2 gives a block align of 8, 384000 bytes per second at
  // 48000 Hz, and a cbSize of 22.
  const std::size_t size = fConfig.extensible ? sizeof(WAVEFORMATEXTENSIBLE) : sizeof(WAVEFORMATEX);
  // Exactly the size of the format, so that a reader going past it is caught by the address sanitizer.
  auto* memory = static_cast<BYTE*>(CoTaskMemAlloc(size));
  if (memory == nullptr) {
    return nullptr;
  }
  // Built as a full extensible struct and only the first size bytes copied, so the plain form
  // drops the valid bits, mask and sub-format.
  WAVEFORMATEXTENSIBLE mix{};
  mix.Format.wFormatTag = fConfig.extensible ? WAVE_FORMAT_EXTENSIBLE : WAVE_FORMAT_PCM;
  mix.Format.nChannels = fConfig.channels;
  mix.Format.nSamplesPerSec = fConfig.rate;
  mix.Format.wBitsPerSample = fConfig.extensible ? 32 : 16;
  mix.Format.nBlockAlign = static_cast<WORD>(mix.Format.wBitsPerSample / 8 * fConfig.channels);
  mix.Format.nAvgBytesPerSec = mix.Format.nBlockAlign * fConfig.rate;
  mix.Format.cbSize = fConfig.extensible ? sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX) : 0;
  mix.Samples.wValidBitsPerSample = 24;
  mix.dwChannelMask = fConfig.channelMask;
  mix.SubFormat = GUID{0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};  // float
  std::memcpy(memory, &mix, size);
  return reinterpret_cast<WAVEFORMATEX*>(memory);
}

// Only the exact device format, by isExactDeviceFormat at the configured rate and channels,
// passes.
HRESULT VirtualAudioDevice::formatResult(const WAVEFORMATEX* format) const {
  if (format == nullptr) {
    return E_POINTER;
  }
  return isExactDeviceFormat(*format, fConfig.rate, fConfig.channels) ? S_OK : AUDCLNT_E_UNSUPPORTED_FORMAT;
}

HRESULT VirtualAudioDevice::isFormatSupported(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format) {
  // Shared mode is always refused, and no closest match is ever produced.
  return perform(VirtualAudioCall::IsFormatSupported, std::to_string(shareMode), &format, [&] {
    return shareMode == AUDCLNT_SHAREMODE_EXCLUSIVE ? formatResult(format) : AUDCLNT_E_UNSUPPORTED_FORMAT;
  });
}

HRESULT VirtualAudioDevice::initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                                       REFERENCE_TIME periodicity, const WAVEFORMATEX* format) {
  // The record reads like "1, 0x40000, 100000, 100000" for exclusive mode, event callback and 10
  // ms durations in 100 ns units.
  const std::string arguments = std::to_string(shareMode) + ", " + hex(streamFlags) + ", " +
                                std::to_string(bufferDuration) + ", " + std::to_string(periodicity);
  return perform(VirtualAudioCall::Initialize, arguments, &format, [&] {
    // Checks run in this order, so the first failing one decides the code; a missing
    // event-callback flag is only noted and does not stop initialization.
    if (fInitialized) return AUDCLNT_E_ALREADY_INITIALIZED;
    if (fHeld) return AUDCLNT_E_DEVICE_IN_USE;
    if (shareMode != AUDCLNT_SHAREMODE_EXCLUSIVE) return AUDCLNT_E_EXCLUSIVE_MODE_NOT_ALLOWED;
    if ((streamFlags & AUDCLNT_STREAMFLAGS_EVENTCALLBACK) == 0) protocolError("Initialize without event callback");
    if (bufferDuration != periodicity) return AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL;
    if (periodicity <= 0) return AUDCLNT_E_INVALID_DEVICE_PERIOD;
    const HRESULT supported = formatResult(format);
    if (FAILED(supported)) return supported;
    fInitialized = true;
    return S_OK;
  });
}

HRESULT VirtualAudioDevice::bufferSize(UINT32* frames) {
  return perform(VirtualAudioCall::GetBufferSize, "", nullptr, [&] {
    if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
    *frames = fPeriodFrames;
    return S_OK;
  });
}

HRESULT VirtualAudioDevice::setEventHandle(HANDLE event) {
  return perform(VirtualAudioCall::SetEventHandle, "", nullptr, [&] {
    if (event == nullptr) return E_INVALIDARG;
    // The new event is retained before the old is released, so setting the same handle twice never
    // drops its last reference in between.
    audioEventOf(event)->retain();
    if (fEvent != nullptr) {
      fEvent->release();
    }
    fEvent = audioEventOf(event);
    return S_OK;
  });
}

HRESULT VirtualAudioDevice::service(std::string arguments) {
  return perform(VirtualAudioCall::GetService, std::move(arguments), nullptr,
                 [this] { return fInitialized ? S_OK : AUDCLNT_E_NOT_INITIALIZED; });
}

HRESULT VirtualAudioDevice::start() {
  return perform(VirtualAudioCall::Start, "", nullptr, [this] {
    if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
    if (fEvent == nullptr) return AUDCLNT_E_EVENTHANDLE_NOT_SET;
    if (fStarted) return AUDCLNT_E_NOT_STOPPED;
    // Start without a queued period is noted but allowed; the position then counts from this tick,
    // and the stream's underrun totals restart at zero while fUnderruns does not.
    if (fQueue.empty()) protocolError("Start without a primed period");
    fStarted = true;
    fStartFrames = fTickedFrames;
    fSilentRunFrames = 0;
    fStreamUnderruns = 0;
    fStreamLostFrames = 0;
    // With one period primed, one of two slots is free, so the event is set at once.
    signalIfSpace();
    return S_OK;
  });
}

HRESULT VirtualAudioDevice::stop() {
  return perform(VirtualAudioCall::Stop, "", nullptr, [this] {
    if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
    // Stopping a stopped stream gives S_FALSE; the queued periods are dropped from play but stay
    // in fReceived.
    if (!fStarted) return S_FALSE;
    fStarted = false;
    fQueue.clear();
    return S_OK;
  });
}

HRESULT VirtualAudioDevice::getBuffer(UINT32 frames, BYTE** data) {
  return perform(VirtualAudioCall::GetBuffer, std::to_string(frames), nullptr, [&] {
    if (data == nullptr) return E_POINTER;
    *data = nullptr;
    // Order of refusals: lost, not initialized, a buffer already out, then no space; a size other
    // than one period is only noted and still served if it fits.
    if (fLost) return AUDCLNT_E_DEVICE_INVALIDATED;
    if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
    if (fOutFrames != 0) {
      protocolError("GetBuffer while a buffer is out");
      return AUDCLNT_E_OUT_OF_ORDER;
    }
    if (frames != fPeriodFrames) protocolError("GetBuffer of " + std::to_string(frames) + " frames");
    // With 480-frame periods and one queued, 480 + 480 = 960 fits; with two queued, 1440 > 960 is
    // refused.
    if (queuedFrames() + frames > kQueuePeriods * fPeriodFrames) {
      protocolError("GetBuffer without free space");
      return AUDCLNT_E_BUFFER_TOO_LARGE;
    }
    // Sized for 16-bit samples: 480 frames of 2 channels take 1920 bytes, zeroed.
    fOutBuffer.assign(std::size_t{frames} * fConfig.channels * sizeof(std::int16_t), 0);
    fOutFrames = frames;
    *data = fOutBuffer.data();
    return S_OK;
  });
}

HRESULT VirtualAudioDevice::releaseBuffer(UINT32 frames, DWORD flags) {
  return perform(VirtualAudioCall::ReleaseBuffer, std::to_string(frames) + ", " + std::to_string(flags), nullptr, [&] {
    if (fOutFrames == 0) {
      protocolError("ReleaseBuffer without GetBuffer");
      return AUDCLNT_E_OUT_OF_ORDER;
    }
    // Only exactly the frames handed out may be released, so a zero-frame release is refused as
    // another size.
    if (frames != fOutFrames) {
      protocolError("ReleaseBuffer of another size");
      return AUDCLNT_E_INVALID_SIZE;
    }
    // Flags are only noted; the buffer's bytes go on as written.
    if (flags != 0) protocolError("ReleaseBuffer with flags");
    std::vector<std::int16_t> period(fOutBuffer.size() / sizeof(std::int16_t));
    std::memcpy(period.data(), fOutBuffer.data(), fOutBuffer.size());
    // The period goes into both the received log and the play queue.
    fReceived.insert(fReceived.end(), period.begin(), period.end());
    fQueue.push_back(std::move(period));
    fOutFrames = 0;
    return S_OK;
  });
}

HRESULT VirtualAudioDevice::clockFrequency(UINT64* frequency) {
  return perform(VirtualAudioCall::GetFrequency, "", nullptr, [&] {
    if (frequency == nullptr) return E_POINTER;
    *frequency = fConfig.rate;
    return S_OK;
  });
}

// Not through perform: no record, no occurrence, no injection. At 48000 Hz after three 480-frame
// ticks, started after the first: position 1440 - 480 = 960, time 1440 * 10000000 / 48000 =
// 300000.
HRESULT VirtualAudioDevice::clockPosition(UINT64* position, UINT64* time) {
  if (position == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(fMutex);
  // *time is zeroed before the lost check, so a failing call still leaves it defined.
  if (time != nullptr) {
    *time = 0;
  }
  if (fLost) {
    return AUDCLNT_E_DEVICE_INVALIDATED;
  }
  *position = fStarted ? fTickedFrames - fStartFrames : 0;
  if (time != nullptr && fStarted) {
    *time = fTickedFrames * kClockUnitsPerSecond / std::max<DWORD>(fConfig.rate, 1);
  }
  return S_OK;
}

HRESULT VirtualAudioDevice::streamUnderruns(UINT32* count, UINT64* lostFrames) {
  // Both pointers are required here, unlike the position's time.
  if (count == nullptr || lostFrames == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(fMutex);
  if (fLost) {
    return AUDCLNT_E_DEVICE_INVALIDATED;
  }
  *count = fStarted ? fStreamUnderruns : 0;
  *lostFrames = fStarted ? fStreamLostFrames : 0;
  return S_OK;
}

HRESULT VirtualAudioDevice::padding(UINT32* frames) {
  if (frames == nullptr) {
    return E_POINTER;
  }
  std::lock_guard lock(fMutex);
  if (fLost) {
    return AUDCLNT_E_DEVICE_INVALIDATED;
  }
  *frames = static_cast<UINT32>(queuedFrames());
  return S_OK;
}

std::size_t VirtualAudioDevice::queuedFrames() const { return fQueue.size() * fPeriodFrames; }

void VirtualAudioDevice::signalIfSpace() {
  // Space means one more period fits: with two slots, the event is set while at most one period is
  // queued.
  if (fEvent != nullptr && queuedFrames() + fPeriodFrames <= kQueuePeriods * fPeriodFrames) {
    fEvent->set();
  }
}

void VirtualAudioDevice::advanceClockOnePeriod() {
  fTickedFrames += fPeriodFrames;
  // The kit clock moves by the difference of rounded totals, so rounding never builds up: 480
  // frames at 44100 Hz give totals 10884, 21768, 32653, steps 10884, 10884, 10885.
  const auto total = static_cast<std::int64_t>(fTickedFrames * 1'000'000 / std::max<DWORD>(fConfig.rate, 1));
  kit::VirtualClock::instance().advanceMicros(total - fAdvancedMicros);
  fAdvancedMicros = total;
}

// A run of silent periods is one underrun of the stream, counted once a period plays after it.
void VirtualAudioDevice::playOnePeriod() {
  // fUnderruns counts every silent period; two silent ticks then a played one at 480 frames add 2
  // to it, 1 to fStreamUnderruns and 960 to fStreamLostFrames.
  if (fQueue.empty()) {
    ++fUnderruns;
    fSilentRunFrames += fPeriodFrames;
    // The silent period adds frames × channels zero samples to what is played.
    fPlayed.insert(fPlayed.end(), std::size_t{fPeriodFrames} * fConfig.channels, 0);
    return;
  }
  if (fSilentRunFrames != 0) {
    ++fStreamUnderruns;
    fStreamLostFrames += std::exchange(fSilentRunFrames, 0);
  }
  fPlayed.insert(fPlayed.end(), fQueue.front().begin(), fQueue.front().end());
  fQueue.pop_front();
}

// Errors are only collected and never change a result; every caller reaches this under the mutex
// held by perform.
void VirtualAudioDevice::protocolError(std::string text) { fProtocolErrors.push_back(std::move(text)); }
