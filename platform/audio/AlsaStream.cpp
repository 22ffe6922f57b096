#include "platform/audio/AlsaStream.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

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

// The position's timestamp from the monotonic clock, where the device can give it (a device that cannot keeps to the
// time of the call, which is checked). Not a condition of the stream: failing, the stream keeps its own time.
void askForTimestamps(snd_pcm_t* pcm, snd_pcm_sw_params_t* software) {
  snd_pcm_sw_params_set_tstamp_mode(pcm, software, SND_PCM_TSTAMP_ENABLE);
  snd_pcm_sw_params_set_tstamp_type(pcm, software, SND_PCM_TSTAMP_TYPE_MONOTONIC);
}

// What snd_pcm_avail_update would give in that state: the room; an underrun (-EPIPE), a suspend (-ESTRPIPE), a
// device gone (-ENODEV) or one not set up (-EBADFD).
long roomOrError(const AlsaPcmStatus& status) {
  switch (status.state) {
    case SND_PCM_STATE_PREPARED:
    case SND_PCM_STATE_RUNNING:
    case SND_PCM_STATE_DRAINING:
    case SND_PCM_STATE_PAUSED:
      return status.available;
    case SND_PCM_STATE_XRUN:
      return -EPIPE;
    case SND_PCM_STATE_SUSPENDED:
      return -ESTRPIPE;
    case SND_PCM_STATE_DISCONNECTED:
      return -ENODEV;
    default:
      return -EBADFD;
  }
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
    fEvent->forgetSource(this);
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
      refuses(snd_pcm_sw_params_set_start_threshold(fPcm, software, boundary))) {
    return periodRefused(fDeviceName, askedFrames, rate, error);
  }
  askForTimestamps(fPcm, software);
  if (refuses(snd_pcm_sw_params(fPcm, software)) || refuses(snd_pcm_prepare(fPcm))) {
    return periodRefused(fDeviceName, askedFrames, rate, error);
  }
  fRate = rate;
  fChannels = channels;
  fPeriodFrames = static_cast<UINT32>(periodFrames);
  fBufferFrames = static_cast<UINT32>(bufferFrames);
  fTimeline = DeviceTimeline(fRate, fBufferFrames);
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

// The event learns of the stream outside the stream's lock: a look takes the event's source lock first.
HRESULT AlsaStream::setEvent(HANDLE event) {
  if (event == nullptr) {
    return E_INVALIDARG;
  }
  AudioEvent* const next = audioEventOf(event);
  next->retain();
  AudioEvent* previous = nullptr;
  {
    std::lock_guard lock(fMutex);
    previous = std::exchange(fEvent, next);
  }
  if (previous != nullptr) {
    previous->forgetSource(this);
    previous->release();
  }
  next->setSource(this);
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
  fTimeline.start(fDevice->nowNanoseconds());
  fSignalPending = false;
  fStopNotifier = false;
  observeDevice();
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
  fTimeline.reset();
  publishPosition();
  return S_OK;
}

// What is queued plays out, followed by a period of silence, so that a device that goes on sounding its last buffer
// once dropped (some plugin devices do, until they are closed) sounds silence. At most about two buffers long.
void AlsaStream::endInSilence(std::unique_lock<std::mutex>& lock) {
  if (fFailed || fTimeline.waitingForData()) {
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
  std::int64_t earliest = 0;
  std::int64_t latest = 0;
  const long available = deviceRoom(earliest, latest);
  if (available >= 0 && available < static_cast<long>(fBufferFrames)) {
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
  if (fTimeline.waitingForData()) {
    fTimeline.aim(fDevice->nowNanoseconds());
    publishPosition();
  }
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
  ++fReleases;
  fReleased.notify_all();
  return fTimeline.waitingForData() ? S_FALSE : S_OK;
}

// While the device waits for data after an underrun, the frames it loses go on counting with the time.
HRESULT AlsaStream::position(UINT64& frames, std::int64_t& time) {
  DeviceTimeline::Reading reading;
  const HRESULT read = readPosition(reading);
  if (FAILED(read)) {
    return read;
  }
  frames = reading.position;
  time = reading.time;
  if (reading.counting) {
    const std::int64_t now = fDevice->nowNanoseconds();
    frames += DeviceTimeline::framesBetween(reading.time, now, fRate);
    time = now;
  }
  return S_OK;
}

HRESULT AlsaStream::padding(UINT32& frames) {
  DeviceTimeline::Reading reading;
  const HRESULT read = readPosition(reading);
  frames = reading.queued;
  return read;
}

HRESULT AlsaStream::underruns(UINT32& count, UINT64& lostFrames) {
  DeviceTimeline::Reading reading;
  const HRESULT read = readPosition(reading);
  count = reading.underruns;
  lostFrames = reading.lostFrames;
  return read;
}

// The reading the audio threads published, read again if a write came in between.
HRESULT AlsaStream::readPosition(DeviceTimeline::Reading& reading) const {
  if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
  if (fFailed) return AUDCLNT_E_DEVICE_INVALIDATED;
  std::uint32_t sequence = 0;
  do {
    sequence = fPositionSequence.load(std::memory_order_acquire);
    reading.position = fPosition.load(std::memory_order_relaxed);
    reading.time = fPositionTime.load(std::memory_order_relaxed);
    reading.counting = fPositionCounting.load(std::memory_order_relaxed);
    reading.queued = fPositionQueued.load(std::memory_order_relaxed);
    reading.underruns = fUnderruns.load(std::memory_order_relaxed);
    reading.lostFrames = fLostFrames.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
  } while ((sequence & 1) != 0 || fPositionSequence.load(std::memory_order_relaxed) != sequence);
  return S_OK;
}

// Under the lock, which serialises the writers.
void AlsaStream::publishPosition() {
  const DeviceTimeline::Reading& reading = fTimeline.reading();
  const std::uint32_t sequence = fPositionSequence.load(std::memory_order_relaxed);
  fPositionSequence.store(sequence + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  fPosition.store(reading.position, std::memory_order_relaxed);
  fPositionTime.store(reading.time, std::memory_order_relaxed);
  fPositionCounting.store(reading.counting, std::memory_order_relaxed);
  fPositionQueued.store(reading.queued, std::memory_order_relaxed);
  fUnderruns.store(reading.underruns, std::memory_order_relaxed);
  fLostFrames.store(reading.lostFrames, std::memory_order_relaxed);
  fPositionSequence.store(sequence + 2, std::memory_order_release);
}

HRESULT AlsaStream::frequency(UINT64& perSecond) {
  std::lock_guard lock(fMutex);
  if (!fInitialized) return AUDCLNT_E_NOT_INITIALIZED;
  perSecond = fRate;
  return S_OK;
}

// Non-blocking: after a wake-up the period fits; data that finds no room is dropped rather than waited for. After an
// underrun the device starts again with these frames, from the one due now: those due since the renderer took its
// buffer (a renderer held up on its way, the lock it waited for), or since the data ran out for a buffer taken before
// the device ran dry, are skipped with the gap. Frames that meet an underrun are dropped: they were due while the
// device ran dry, and the next ones start it again where its clock is. 0; an ALSA error.
long AlsaStream::writeFrames(const BYTE* data, UINT32 frames) {
  const std::size_t frameBytes = std::size_t{fChannels} * kBytesPerSample;
  const bool restarting = fTimeline.waitingForData();
  if (restarting) {
    const auto late = static_cast<UINT32>(
        std::min<std::uint64_t>(frames, fTimeline.framesLate(fDevice->nowNanoseconds())));
    data += std::size_t{late} * frameBytes;
    frames -= late;
  }
  UINT64 written = 0;
  long result = 0;
  while (frames > 0) {
    const snd_pcm_sframes_t taken = fDevice->writei(data, frames);
    if (taken == -EAGAIN) {
      break;
    }
    if (taken < 0) {
      result = taken;
      break;
    }
    data += static_cast<std::size_t>(taken) * frameBytes;
    frames -= static_cast<UINT32>(taken);
    written += static_cast<UINT64>(taken);
  }
  if (result < 0) {
    if (!restarting) {
      fTimeline.wrote(written);
    }
    return takeUnderrun(result);
  }
  if (restarting) {
    return restart(written);
  }
  fTimeline.wrote(written);
  observeDevice();  // an underrun since is the notifier's to find
  return 0;
}

// The time is taken just before the start: the device cannot play earlier, and what it takes to start is lost too.
long AlsaStream::restart(UINT64 written) {
  if (written == 0) {
    fTimeline.countOn();  // nothing to start with: the device waits on, its time counting
    publishPosition();
    return 0;
  }
  const std::int64_t time = fDevice->nowNanoseconds();
  const int started = fDevice->start();
  if (started < 0) {
    return started;
  }
  fTimeline.restarted(written, time);
  observeDevice();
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
  if (fStarted) {
    fTimeline.ranDry();
    publishPosition();
  }
  return 0;
}

// The device's room (or what snd_pcm_avail_update would give instead) and the times between which it held: from
// just before the call to the device's own timestamp where it gives one within the call (a card stamps its position
// as it reads it, a plugin device just after), else to just after the call.
long AlsaStream::deviceRoom(std::int64_t& earliest, std::int64_t& latest) {
  earliest = fDevice->nowNanoseconds();
  AlsaPcmStatus status;
  const int read = fDevice->status(status);
  if (read < 0) {
    return read;
  }
  latest = fDevice->nowNanoseconds();
  if (status.time >= earliest && status.time <= latest) {
    latest = status.time;
  }
  return roomOrError(status);
}

// Under the lock. The device's room told to the timeline and published; an ALSA error.
long AlsaStream::observeDevice() {
  std::int64_t earliest = 0;
  std::int64_t latest = 0;
  const long available = deviceRoom(earliest, latest);
  if (available >= 0) {
    fTimeline.observe(available, earliest, latest);
    publishPosition();
  }
  return available;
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
// ready makes no spin. A period the renderer released meanwhile (signalled by a look of its own, its wait run out)
// took the room the poll saw: the device is waited for again, without a rest.
// 0; an ALSA error.
long AlsaStream::waitForSpace(std::unique_lock<std::mutex>& lock) {
  const std::uint64_t releasesBefore = fReleases;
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
  if (fSignalPending || fReleases != releasesBefore) {
    return 0;  // the renderer, its own wait run out, looked meanwhile and was signalled
  }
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
  const long available = observeDevice();
  if (available < 0) {
    return takeUnderrun(available);
  }
  if ((events & POLLOUT) == 0 || !signalIfRoom(available)) {
    rest(lock);
  }
  return 0;
}

// Under the lock: the renderer is asked for a period once a whole one fits.
bool AlsaStream::signalIfRoom(long available) {
  if (available < static_cast<long>(fPeriodFrames)) {
    return false;
  }
  fSignalPending = true;
  fEvent->set();
  return true;
}

// On the renderer's thread, its wait for the event run out: the notifier may be held up as long as the renderer was
// (a loaded machine holds both), so the device is looked at from here. One that ran dry is made ready again, as the
// notifier does, and the renderer is signalled for a period it has room for; a device that stands still (no room,
// no underrun) leaves the wait run out.
void AlsaStream::lookBeforeTimeout() {
  std::lock_guard lock(fMutex);
  if (!fStarted || fFailed || fSignalPending || fStopNotifier) {
    return;
  }
  long available = observeDevice();
  if (available < 0) {
    const long recovered = takeUnderrun(available);
    available = recovered < 0 ? recovered : observeDevice();
  }
  if (available < 0) {
    fail("waiting for room", available);
    return;
  }
  signalIfRoom(available);
}

void AlsaStream::rest(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  fDevice->poll(nullptr, 0, kRestMilliseconds);
  lock.lock();
}

long AlsaStream::checkDevice() {
  const long available = observeDevice();
  return available < 0 ? takeUnderrun(available) : 0;
}
