#include "platform/audio/AlsaStream.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/audio/AlsaPcm.h"
#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/RealTimeScheduling.h"
#include "platform/audio/Win32Event.h"

namespace {

constexpr unsigned kPreferredRates[] = {48000, 44100};
constexpr unsigned kPreferredChannels = 2;
constexpr unsigned kPeriods = 2;
constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;
constexpr std::size_t kBytesPerSample = 2;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kNoGap = -1;
// Between two polls when the device's descriptor was ready but the device had nothing to say.
constexpr int kRestMilliseconds = 1;

// The hardware parameters every stream of this layer has: interleaved signed 16-bit, no resampling. 0; the ALSA
// error of the first parameter the device refuses.
int restrictToSixteenBit(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  int result = snd_pcm_hw_params_any(pcm, params);
  if (result >= 0) result = snd_pcm_hw_params_set_rate_resample(pcm, params, 0);
  if (result >= 0) result = snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (result >= 0) result = snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_S16_LE);
  return std::min(result, 0);
}

unsigned chooseRate(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  for (unsigned rate : kPreferredRates) {
    if (snd_pcm_hw_params_test_rate(pcm, params, rate, 0) == 0) {
      return rate;
    }
  }
  unsigned rate = kPreferredRates[0];
  return snd_pcm_hw_params_set_rate_near(pcm, params, &rate, nullptr) >= 0 ? rate : 0;
}

unsigned chooseChannels(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  unsigned channels = kPreferredChannels;
  return snd_pcm_hw_params_set_channels_near(pcm, params, &channels) >= 0 ? channels : 0;
}

bool isBusy(int error) { return error == -EBUSY || error == -EAGAIN; }

// Why the device cannot be had, in the log: its name and ALSA's own words, so that a user can tell a busy card from
// a misspelt name or a plug-in with no server behind it.
HRESULT openResult(const std::string& deviceName, int error) {
  if (isBusy(error)) {
    appendAudioLog("sound: %s is busy: %s; another program holds it", deviceName.c_str(), snd_strerror(error));
    return AUDCLNT_E_DEVICE_IN_USE;
  }
  appendAudioLog("sound: %s cannot be opened: %s", deviceName.c_str(), snd_strerror(error));
  return E_NOTFOUND;
}

double milliseconds(UINT32 frames, DWORD rate) { return 1000.0 * frames / std::max<DWORD>(rate, 1); }

HRESULT periodRefused(const std::string& deviceName, UINT32 periodFrames, DWORD rate, int error) {
  appendAudioLog("sound: %s refuses a period of about %u frames (%.1f ms), two to a buffer: %s", deviceName.c_str(),
                 periodFrames, milliseconds(periodFrames, rate), snd_strerror(error));
  return AUDCLNT_E_INVALID_DEVICE_PERIOD;
}

}  // namespace

HRESULT AlsaStream::open(const std::string& deviceName, std::shared_ptr<AlsaStream>& stream) {
  snd_pcm_t* pcm = nullptr;
  const int opened = snd_pcm_open(&pcm, deviceName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (opened < 0) {
    return openResult(deviceName, opened);
  }
  stream.reset(new AlsaStream(pcm, deviceName));
  return S_OK;
}

AlsaStream::AlsaStream(_snd_pcm* pcm, std::string deviceName)
    : fPcm(pcm), fDevice(makeAlsaPcm(pcm)), fDeviceName(std::move(deviceName)) {}

AlsaStream::~AlsaStream() {
  stop();
  if (fEvent != nullptr) {
    fEvent->release();
  }
  snd_pcm_close(fPcm);
}

HRESULT AlsaStream::mixFormat(DWORD& rate, WORD& channels) {
  std::lock_guard lock(fMutex);
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  if (const int refused = restrictToSixteenBit(fPcm, params); refused < 0) {
    appendAudioLog("sound: %s takes no interleaved signed 16-bit samples: %s", fDeviceName.c_str(),
                   snd_strerror(refused));
    return AUDCLNT_E_UNSUPPORTED_FORMAT;
  }
  // The channel count first, so that the rate is one the device has with those channels.
  channels = static_cast<WORD>(chooseChannels(fPcm, params));
  rate = chooseRate(fPcm, params);
  if (rate == 0 || channels == 0) {
    appendAudioLog("sound: %s offers no rate or channel count for signed 16-bit samples", fDeviceName.c_str());
    return AUDCLNT_E_UNSUPPORTED_FORMAT;
  }
  return S_OK;
}

bool AlsaStream::supports(DWORD rate, WORD channels) {
  std::lock_guard lock(fMutex);
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  return restrictToSixteenBit(fPcm, params) == 0 && snd_pcm_hw_params_test_channels(fPcm, params, channels) == 0 &&
         snd_pcm_hw_params_test_rate(fPcm, params, rate, 0) == 0;
}

HRESULT AlsaStream::initialize(DWORD rate, WORD channels, REFERENCE_TIME period) {
  std::lock_guard lock(fMutex);
  if (fInitialized) {
    return AUDCLNT_E_ALREADY_INITIALIZED;
  }
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  if (restrictToSixteenBit(fPcm, params) < 0 || snd_pcm_hw_params_set_channels(fPcm, params, channels) < 0 ||
      snd_pcm_hw_params_set_rate(fPcm, params, rate, 0) < 0) {
    return AUDCLNT_E_UNSUPPORTED_FORMAT;
  }
  const auto askedFrames = static_cast<UINT32>(std::max<snd_pcm_uframes_t>(1, rate * period / kUnitsPerSecond));
  snd_pcm_uframes_t periodFrames = askedFrames;
  snd_pcm_uframes_t bufferFrames = 0;
  unsigned periods = kPeriods;
  int error = -EINVAL;  // a grant without frames has no ALSA error of its own
  const auto refuses = [&error](int result) {
    if (result < 0) error = result;
    return result < 0;
  };
  if (refuses(snd_pcm_hw_params_set_period_size_near(fPcm, params, &periodFrames, nullptr)) ||
      refuses(snd_pcm_hw_params_set_periods_near(fPcm, params, &periods, nullptr)) ||
      refuses(snd_pcm_hw_params(fPcm, params)) ||
      refuses(snd_pcm_hw_params_get_period_size(params, &periodFrames, nullptr)) || periodFrames == 0 ||
      refuses(snd_pcm_hw_params_get_buffer_size(params, &bufferFrames)) || bufferFrames < periodFrames) {
    return periodRefused(fDeviceName, askedFrames, rate, error);
  }
  snd_pcm_sw_params_t* software = nullptr;
  snd_pcm_sw_params_alloca(&software);
  snd_pcm_uframes_t boundary = 0;
  // Wake-ups per free period; the stream starts only when asked, never on its own.
  if (refuses(snd_pcm_sw_params_current(fPcm, software)) ||
      refuses(snd_pcm_sw_params_get_boundary(software, &boundary)) ||
      refuses(snd_pcm_sw_params_set_avail_min(fPcm, software, periodFrames)) ||
      refuses(snd_pcm_sw_params_set_start_threshold(fPcm, software, boundary)) ||
      refuses(snd_pcm_sw_params(fPcm, software)) || refuses(snd_pcm_prepare(fPcm))) {
    return periodRefused(fDeviceName, askedFrames, rate, error);
  }
  fRate = rate;
  fChannels = channels;
  fPeriodFrames = static_cast<UINT32>(periodFrames);
  fBufferFrames = static_cast<UINT32>(bufferFrames);
  fOutBuffer.assign(std::size_t{fBufferFrames} * fChannels * kBytesPerSample, 0);
  fInitialized = true;
  logGranted();
  return S_OK;
}

void AlsaStream::logGranted() const {
  appendAudioLog("sound: %s opened for exclusive output: signed 16-bit, %u Hz, %u channels, period %u frames (%.1f ms), "
                 "buffer %u frames (%.1f ms)",
                 fDeviceName.c_str(), static_cast<unsigned>(fRate), static_cast<unsigned>(fChannels), fPeriodFrames,
                 milliseconds(fPeriodFrames, fRate), fBufferFrames, milliseconds(fBufferFrames, fRate));
}

HRESULT AlsaStream::periodFrames(UINT32& frames) {
  std::lock_guard lock(fMutex);
  if (!fInitialized) {
    return AUDCLNT_E_NOT_INITIALIZED;
  }
  frames = fPeriodFrames;
  return S_OK;
}

HRESULT AlsaStream::setEvent(HANDLE event) {
  if (event == nullptr) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(fMutex);
  audioEventOf(event)->retain();
  if (fEvent != nullptr) {
    fEvent->release();
  }
  fEvent = audioEventOf(event);
  return S_OK;
}

HRESULT AlsaStream::start() {
  std::lock_guard control(fControlMutex);
  std::lock_guard lock(fMutex);
  if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
  if (fEvent == nullptr) return AUDCLNT_E_EVENTHANDLE_NOT_SET;
  if (fStarted) return AUDCLNT_E_NOT_STOPPED;
  if (fFailed || fDevice->pollDescriptors(fDescriptors) <= 0 || fDevice->start() < 0) {
    return AUDCLNT_E_DEVICE_INVALIDATED;
  }
  fStarted = true;
  fStartTime = fDevice->nowNanoseconds();
  fRecovering = false;
  fRestartUnconfirmed = false;
  fSignalPending = false;
  fStopNotifier = false;
  noteDrainTime();
  fNotifier = std::thread(&AlsaStream::notifierLoop, this);
  return S_OK;
}

HRESULT AlsaStream::stop() {
  std::lock_guard control(fControlMutex);
  const HRESULT stopped = stopNotifierAndDevice();
  logFailure();
  return stopped;
}

HRESULT AlsaStream::stopNotifierAndDevice() {
  {
    std::lock_guard lock(fMutex);
    if (!fStarted) {
      return fInitialized ? S_FALSE : AUDCLNT_E_NOT_INITIALIZED;
    }
    fStopNotifier = true;
    fReleased.notify_all();
  }
  fNotifier.join();
  std::unique_lock lock(fMutex);
  endInSilence(lock);
  fDevice->drop();
  fDevice->prepare();
  fStarted = false;
  fRecovering = false;
  fRestartUnconfirmed = false;
  fTimelineEnd = 0;
  storePosition(0, kNoGap, 0);
  return S_OK;
}

// What is queued plays out, followed by a period of silence, so that a device that goes on sounding its last buffer
// once dropped (some plugin devices do, until they are closed) sounds silence. At most about two buffers long.
void AlsaStream::endInSilence(std::unique_lock<std::mutex>& lock) {
  if (fFailed || fRecovering) {
    return;  // nothing sounds
  }
  std::fill(fOutBuffer.begin(), fOutBuffer.end(), BYTE{0});
  UINT32 silent = 0;
  for (unsigned wait = 0; silent < fPeriodFrames && wait < 2 * kPeriods; ++wait) {
    const long written = fDevice->writei(fOutBuffer.data(), fPeriodFrames - silent);
    if (written < 0 && written != -EAGAIN) {
      return;  // an underrun: the device is silent already
    }
    silent += static_cast<UINT32>(std::max(written, 0L));
    if (silent < fPeriodFrames) {
      fDevice->poll(fDescriptors.data(), static_cast<unsigned>(fDescriptors.size()), 2 * periodMilliseconds());
    }
  }
  const snd_pcm_sframes_t available = fDevice->availUpdate();
  if (available >= 0 && available < static_cast<snd_pcm_sframes_t>(fBufferFrames)) {
    const auto queued = static_cast<std::int64_t>(fBufferFrames) - available;
    fReleased.wait_for(lock, std::chrono::milliseconds(1 + queued * 1000 / std::max<DWORD>(fRate, 1)));
  }
}

// The failure the audio threads recorded, logged once, by the thread that stops the stream (never a real-time one).
void AlsaStream::logFailure() {
  const char* during = nullptr;
  long error = 0;
  {
    std::lock_guard lock(fMutex);
    if (!fFailed || fFailureLogged) {
      return;
    }
    fFailureLogged = true;
    during = fFailedDuring;
    error = fFailedError;
  }
  appendAudioLog("sound: %s failed %s: %s; the stream stops", fDeviceName.c_str(), during,
                 snd_strerror(static_cast<int>(error)));
}

HRESULT AlsaStream::getBuffer(UINT32 frames, BYTE** data) {
  if (data == nullptr) {
    return E_POINTER;
  }
  *data = nullptr;
  std::lock_guard lock(fMutex);
  if (fFailed) return AUDCLNT_E_DEVICE_INVALIDATED;
  if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
  if (fOutFrames != 0) return AUDCLNT_E_OUT_OF_ORDER;
  if (frames > fBufferFrames) return AUDCLNT_E_BUFFER_TOO_LARGE;
  std::fill_n(fOutBuffer.begin(), std::size_t{frames} * fChannels * kBytesPerSample, BYTE{0});
  fOutFrames = frames;
  *data = fOutBuffer.data();
  return S_OK;
}

HRESULT AlsaStream::releaseBuffer(UINT32 frames) {
  std::lock_guard lock(fMutex);
  if (fOutFrames == 0) return AUDCLNT_E_OUT_OF_ORDER;
  if (frames != fOutFrames) return AUDCLNT_E_INVALID_SIZE;
  fOutFrames = 0;
  const long written = writeFrames(fOutBuffer.data(), frames);
  if (written < 0) {
    fail("writing", written);
    return AUDCLNT_E_DEVICE_INVALIDATED;
  }
  fSignalPending = false;
  fReleased.notify_all();
  return fRecovering ? S_FALSE : S_OK;
}

HRESULT AlsaStream::position(UINT64& frames) {
  UINT64 played = 0;
  std::int64_t gapStart = kNoGap;
  UINT32 queued = 0;
  const HRESULT read = readPosition(played, gapStart, queued);
  if (SUCCEEDED(read)) {
    frames = gapStart == kNoGap ? played : played + framesSince(gapStart);
  }
  return read;
}

HRESULT AlsaStream::padding(UINT32& frames) {
  UINT64 played = 0;
  std::int64_t gapStart = kNoGap;
  return readPosition(played, gapStart, frames);
}

// The snapshot the audio threads published, read again if a write came in between.
HRESULT AlsaStream::readPosition(UINT64& played, std::int64_t& gapStart, UINT32& queued) const {
  if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
  if (fFailed) return AUDCLNT_E_DEVICE_INVALIDATED;
  std::uint32_t sequence = 0;
  do {
    sequence = fPositionSequence.load(std::memory_order_acquire);
    played = fPositionFrames.load(std::memory_order_relaxed);
    gapStart = fPositionGapStart.load(std::memory_order_relaxed);
    queued = fPositionQueued.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
  } while ((sequence & 1) != 0 || fPositionSequence.load(std::memory_order_relaxed) != sequence);
  return S_OK;
}

// Under the lock. What is still queued has not been played; after an underrun the lost frames go on counting from
// the moment the data ran out.
void AlsaStream::publishPosition(long available) {
  if (fRecovering) {
    storePosition(fTimelineEnd, fDrainTime, 0);
  } else if (available >= 0) {
    confirmRestart(available);
    countSilentStall(available);
    const auto queued = std::clamp<std::int64_t>(std::int64_t{fBufferFrames} - available, 0, fBufferFrames);
    const auto played = static_cast<std::int64_t>(fTimelineEnd) + available - fBufferFrames;
    storePosition(static_cast<UINT64>(std::max<std::int64_t>(played, 0)), kNoGap, static_cast<UINT32>(queued));
  }
}

// Under the lock. Once the device's position has moved after a restart, it tells when the device really started:
// the time since the restart was asked for, less what has played since. What it did not play of that time was lost
// too, and the data queued ends that much later.
void AlsaStream::confirmRestart(long available) {
  if (!fRestartUnconfirmed) {
    return;
  }
  const std::int64_t queued = std::int64_t{fBufferFrames} - available;
  const std::int64_t played = static_cast<std::int64_t>(fTimelineEnd - fRestartTimelineStart) - queued;
  if (played <= 0) {
    return;
  }
  fRestartUnconfirmed = false;
  const std::int64_t late = static_cast<std::int64_t>(framesBetween(fRestartTime, fAvailableTime)) - played;
  if (late > 0) {
    fTimelineEnd += static_cast<UINT64>(late);
  }
  fDrainTime = fDevice->nowNanoseconds() + queued * kNanosecondsPerSecond / std::max<DWORD>(fRate, 1);
}

// Under the lock. A device whose position falls more than a buffer behind the time since its start, without an
// underrun to tell it (a plugin device whose sound server skipped its cycles, a device that stalled), lost that time
// all the same: it is counted into the timeline, so that the music skips it and stays on the clock, and the data
// queued plays that much later. A position that moves only a period at a time stays within the buffer. Only while
// the device runs, and not while a restart has yet to show: its delay is counted there.
void AlsaStream::countSilentStall(long available) {
  if (!fStarted || fRestartUnconfirmed) {
    return;
  }
  const std::int64_t played = static_cast<std::int64_t>(fTimelineEnd) + available - fBufferFrames;
  const std::int64_t behind = static_cast<std::int64_t>(framesBetween(fStartTime, fAvailableTime)) - played;
  if (behind > std::int64_t{fBufferFrames}) {
    fTimelineEnd += static_cast<UINT64>(behind);
  }
}

// Under the lock, which serialises the writers.
void AlsaStream::storePosition(UINT64 frames, std::int64_t gapStart, UINT32 queued) {
  const std::uint32_t sequence = fPositionSequence.load(std::memory_order_relaxed);
  fPositionSequence.store(sequence + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  fPositionFrames.store(frames, std::memory_order_relaxed);
  fPositionGapStart.store(gapStart, std::memory_order_relaxed);
  fPositionQueued.store(queued, std::memory_order_relaxed);
  fPositionSequence.store(sequence + 2, std::memory_order_release);
}

HRESULT AlsaStream::frequency(UINT64& perSecond) {
  std::lock_guard lock(fMutex);
  if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
  perSecond = fRate;
  return S_OK;
}

// Non-blocking: after a wake-up the period fits; data that finds no room is dropped rather than waited for. After an
// underrun the gap is counted into the timeline and the device starts again with these frames. Frames that meet an
// underrun are dropped: they were due while the device ran dry, and the next ones start it again where its clock is.
// 0; an ALSA error.
long AlsaStream::writeFrames(const BYTE* data, UINT32 frames) {
  const std::size_t frameBytes = std::size_t{fChannels} * kBytesPerSample;
  if (fRecovering) {
    countGap();
  }
  const UINT64 timelineStart = fTimelineEnd;
  while (frames > 0) {
    const snd_pcm_sframes_t written = fDevice->writei(data, frames);
    if (written == -EAGAIN) {
      break;
    }
    if (written < 0) {
      return takeUnderrun(written);
    }
    data += static_cast<std::size_t>(written) * frameBytes;
    frames -= static_cast<UINT32>(written);
    fTimelineEnd += static_cast<UINT64>(written);
  }
  if (fRecovering) {
    const int started = fDevice->start();
    if (started < 0) {
      return started;
    }
    fRecovering = false;
    fRestartUnconfirmed = true;
    fRestartTime = fDevice->nowNanoseconds();
    fRestartTimelineStart = timelineStart;
  }
  noteDrainTime();
  return 0;
}

// An underrun (or a resume after a suspend) leaves the stream prepared, to start again with the next data; anything
// else means the device is gone. 0; the ALSA error that stays.
long AlsaStream::takeUnderrun(long error) {
  if (error != -EPIPE && error != -ESTRPIPE) {
    return error;
  }
  const int prepared = fDevice->prepare();
  if (prepared < 0) {
    return prepared;
  }
  fRecovering = fStarted;
  // A restart not shown yet is counted in full by this gap: it runs from when the data would have run out.
  fRestartUnconfirmed = false;
  publishPosition(0);
  return 0;
}

// The frames the device went without since its data ran out.
void AlsaStream::countGap() {
  const std::int64_t now = fDevice->nowNanoseconds();
  fTimelineEnd += framesSince(fDrainTime);
  fDrainTime = std::max(fDrainTime, now);
}

void AlsaStream::noteDrainTime() {
  const snd_pcm_sframes_t available = availableFrames();
  const std::int64_t queued = available >= 0 ? std::max<std::int64_t>(0, std::int64_t{fBufferFrames} - available) : 0;
  fDrainTime = fDevice->nowNanoseconds() + queued * kNanosecondsPerSecond / std::max<DWORD>(fRate, 1);
  publishPosition(available);
}

// The device's free room, noting the time just before it is asked for: the position it gives is no earlier, so that
// a thread held up between the two makes the device seem ahead of the clock, never behind it.
long AlsaStream::availableFrames() {
  fAvailableTime = fDevice->nowNanoseconds();
  return fDevice->availUpdate();
}

UINT64 AlsaStream::framesSince(std::int64_t time) const { return framesBetween(time, fDevice->nowNanoseconds()); }

UINT64 AlsaStream::framesBetween(std::int64_t from, std::int64_t to) const {
  const std::int64_t elapsed = to - from;
  return elapsed > 0 ? static_cast<UINT64>(elapsed) * fRate / kNanosecondsPerSecond : 0;
}

// Under the lock, on an audio thread: recorded for stop() to log.
void AlsaStream::fail(const char* during, long error) {
  if (fFailed) {
    return;
  }
  fFailedDuring = during;
  fFailedError = error;
  fFailed = true;
  if (fEvent != nullptr) {
    fEvent->set();
  }
}

int AlsaStream::periodMilliseconds() const {
  return std::max(1, static_cast<int>(std::int64_t{fPeriodFrames} * 1000 / std::max<DWORD>(fRate, 1)));
}

void AlsaStream::notifierLoop() {
  requestRealTimeScheduling();
  std::unique_lock lock(fMutex);
  while (!fStopNotifier && !fFailed) {
    if (fSignalPending) {
      // The renderer owes a period: wait for its release, looking at the device once a period meanwhile.
      fReleased.wait_for(lock, std::chrono::milliseconds(periodMilliseconds()));
      const long checked = fSignalPending && !fStopNotifier ? checkDevice() : 0;
      if (checked < 0) {
        fail("waiting for the renderer", checked);
      }
      continue;
    }
    const long waited = waitForSpace(lock);
    if (waited < 0) {
      fail("waiting for room", waited);
    }
  }
}

// Sleeps in poll on the device's descriptors and acts on the events the device demangles from them: room for a whole
// period signals it, an error is recovered from, and nothing (a plugin device's descriptor may be ready while the
// device has nothing to say) or room for less than a period (a plugin device may tell of any room; the part of a
// period that found none would be dropped) means a short rest and another wait, so that a descriptor that stays
// ready makes no spin.
// 0; an ALSA error.
long AlsaStream::waitForSpace(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  const int ready = fDevice->poll(fDescriptors.data(), static_cast<unsigned>(fDescriptors.size()),
                                  2 * periodMilliseconds());
  const int pollError = errno;
  lock.lock();
  if (fStopNotifier || ready == 0 || (ready < 0 && pollError == EINTR)) {
    return 0;
  }
  if (ready < 0) {
    return -pollError;
  }
  unsigned short events = 0;
  const int demangled = fDevice->pollDescriptorsRevents(fDescriptors.data(),
                                                        static_cast<unsigned>(fDescriptors.size()), &events);
  if (demangled < 0) {
    return demangled;
  }
  if ((events & (POLLOUT | POLLERR)) == 0) {
    rest(lock);
    return 0;
  }
  // An error is an underrun as a rule; one the device does not explain is waited out as nothing.
  const snd_pcm_sframes_t available = availableFrames();
  if (available < 0) {
    return takeUnderrun(available);
  }
  publishPosition(available);
  if ((events & POLLOUT) != 0 && available >= static_cast<snd_pcm_sframes_t>(fPeriodFrames)) {
    fSignalPending = true;
    fEvent->set();
  } else {
    rest(lock);
  }
  return 0;
}

void AlsaStream::rest(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  fDevice->poll(nullptr, 0, kRestMilliseconds);
  lock.lock();
}

long AlsaStream::checkDevice() {
  const snd_pcm_sframes_t available = availableFrames();
  if (available < 0) {
    return takeUnderrun(available);
  }
  publishPosition(available);
  return 0;
}
