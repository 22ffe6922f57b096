/*
 * Simulates an ALSA playback device on a frame clock that the test moves. advanceLocked plays
 * queued samples onto the timeline, turns the device to Xrun when the queue empties, and fills
 * lost or silent time with zeros. The stream's AlsaPcm calls and the test's setters share one
 * mutex and one set of state; a change notifies fChanged, which wakes a waiting poll or
 * awaitQuiet. Most one-shot faults are stored by a setter and consumed, reset to zero, by the next
 * matching stream call. nowLocked turns the frame count into monotonic nanoseconds, with the set
 * clock error applied.
 */
#include "platform/audio/virtual/ScriptedAlsaDevice.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/audio/AlsaPcm.h"

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kPartsPerMillion = 1'000'000;
// The device's clock reads 1000 s when the device is made.
constexpr std::int64_t kClockOrigin = 1'000 * kNanosecondsPerSecond;
// The hang guard for poll and awaitQuiet; the stream's own poll timeout is not used.
constexpr auto kQuietLimit = std::chrono::seconds(10);

}  // namespace

ScriptedAlsaDevice::ScriptedAlsaDevice(unsigned rate, unsigned channels, unsigned periodFrames, unsigned bufferFrames)
    : fRate(rate), fChannels(channels), fPeriodFrames(periodFrames), fBufferFrames(bufferFrames) {}

void ScriptedAlsaDevice::advance(std::uint32_t frames) {
  std::lock_guard lock(fMutex);
  // The notify wakes a poll waiting for the room this time made.
  advanceLocked(frames);
  fChanged.notify_all();
}

void ScriptedAlsaDevice::advanceLocked(std::uint32_t frames) {
  // The device's time counts even before a start or after a drop, so the clock the stream reads
  // still moves; only the timeline waits for a start.
  fFrames += frames;
  if (!fOnTimeline || frames == 0) {
    return;
  }
  // Worked example with 2 channels, 100 frames, 30 frames silent left and 120 samples queued: 60
  // zeros are added for the wait, then 120 of the remaining 140 samples play. The empty queue
  // turns the device to Xrun, and 20 zeros end the span.
  std::size_t samples = std::size_t{frames} * fChannels;
  std::size_t played = 0;
  if (fState == State::Running) {
    const std::uint32_t waited = std::min(frames, fSilentLeft);
    fSilentLeft -= waited;
    fTimeline.resize(fTimeline.size() + std::size_t{waited} * fChannels, 0);
    samples -= std::size_t{waited} * fChannels;
    played = std::min(samples, fQueue.size());
    fTimeline.insert(fTimeline.end(), fQueue.begin(), fQueue.begin() + static_cast<long>(played));
    fQueue.erase(fQueue.begin(), fQueue.begin() + static_cast<long>(played));
    // The device underruns even when the queue empties exactly at the end of the span. A device
    // that is not running adds only silence.
    if (fQueue.empty()) {
      fState = State::Xrun;
      ++fUnderruns;
    }
  }
  fTimeline.resize(fTimeline.size() + samples - played, 0);
}

void ScriptedAlsaDevice::setClockError(int ppm) {
  std::lock_guard lock(fMutex);
  fClockErrorPpm = ppm;
}

void ScriptedAlsaDevice::takeTimeInNextWrite(std::uint32_t frames) {
  std::lock_guard lock(fMutex);
  fNextWriteTime = frames;
}

void ScriptedAlsaDevice::takeTimeInNextStart(std::uint32_t frames) {
  std::lock_guard lock(fMutex);
  fNextStartTime = frames;
}

void ScriptedAlsaDevice::shortenNextWrite(std::uint32_t frames) {
  std::lock_guard lock(fMutex);
  fShortWrite = frames;
}

void ScriptedAlsaDevice::underrunBeforeNextWrite(std::uint32_t frames) {
  std::lock_guard lock(fMutex);
  fUnderrunBeforeWrite = true;
  fLostBeforeWrite = frames;
}

void ScriptedAlsaDevice::startLate(std::uint32_t frames) {
  std::lock_guard lock(fMutex);
  fNextStartDelay = frames;
}

void ScriptedAlsaDevice::stall(std::uint32_t frames) {
  std::lock_guard lock(fMutex);
  fSilentLeft += frames;
}

void ScriptedAlsaDevice::tellOfAnyRoom(int polls) {
  std::lock_guard lock(fMutex);
  fAnyRoomPolls = polls;
  fChanged.notify_all();
}

void ScriptedAlsaDevice::failNextRevents(int error) {
  std::lock_guard lock(fMutex);
  fReventsError = error;
  fChanged.notify_all();
}

void ScriptedAlsaDevice::stayReadyWithoutEvents(int polls) {
  std::lock_guard lock(fMutex);
  fReadyWithoutEvents = polls;
  fChanged.notify_all();
}

void ScriptedAlsaDevice::holdPolls(bool held) {
  std::lock_guard lock(fMutex);
  fPollsHeld = held;
  fChanged.notify_all();
}

void ScriptedAlsaDevice::runOnItsOwn(std::uint64_t frames) {
  std::lock_guard lock(fMutex);
  fFramesOnItsOwn = frames;
  fChanged.notify_all();
}

bool ScriptedAlsaDevice::awaitQuiet() {
  std::unique_lock lock(fMutex);
  return fChanged.wait_for(lock, kQuietLimit, [this] {
    // The predicate is checked again only after a notify or at the limit, so any state change it
    // depends on must call notify_all.
    return (fPolling && !readyLocked() && fFramesOnItsOwn == 0) || fDropped;
  });
}

std::vector<std::int16_t> ScriptedAlsaDevice::timeline() const {
  std::lock_guard lock(fMutex);
  return fTimeline;
}

std::vector<std::int16_t> ScriptedAlsaDevice::takeTimeline() {
  std::lock_guard lock(fMutex);
  return std::exchange(fTimeline, {});
}

std::vector<std::vector<std::int16_t>> ScriptedAlsaDevice::lastPeriodsBeforeDrops() const {
  std::lock_guard lock(fMutex);
  return fLastPeriodsBeforeDrops;
}

int ScriptedAlsaDevice::underruns() const {
  std::lock_guard lock(fMutex);
  return fUnderruns;
}

int ScriptedAlsaDevice::starts() const {
  std::lock_guard lock(fMutex);
  return fStarts;
}

int ScriptedAlsaDevice::emptyPolls() const {
  std::lock_guard lock(fMutex);
  return fEmptyPolls;
}

int ScriptedAlsaDevice::rests() const {
  std::lock_guard lock(fMutex);
  return fRests;
}

std::set<std::thread::id> ScriptedAlsaDevice::streamThreads() const {
  std::lock_guard lock(fMutex);
  return fStreamThreads;
}

bool ScriptedAlsaDevice::running() const {
  std::lock_guard lock(fMutex);
  return fOnTimeline;
}

bool ScriptedAlsaDevice::closed() const {
  std::lock_guard lock(fMutex);
  return fClosed;
}

void ScriptedAlsaDevice::whenClosed(std::function<void()> observer) {
  std::lock_guard lock(fMutex);
  fCloseObserver = std::move(observer);
}

// The observer runs without the device's lock, so that it may ask the device anything.
void ScriptedAlsaDevice::close() {
  std::function<void()> observer;
  {
    std::lock_guard lock(fMutex);
    fClosed = true;
    // The observer is copied under the lock, so a concurrent whenClosed cannot change it while it
    // runs.
    observer = fCloseObserver;
  }
  if (observer) {
    observer();
  }
}

long ScriptedAlsaDevice::availLocked() const {
  // The room is the buffer less the queued frames. For example, a 1024-frame buffer with 1536
  // stereo samples queued has 256 frames free; in Xrun the result is ALSA's -EPIPE.
  return fState == State::Xrun ? -EPIPE
                               : static_cast<long>(fBufferFrames) - static_cast<long>(fQueue.size() / fChannels);
}

bool ScriptedAlsaDevice::readyLocked() const {
  // While tellOfAnyRoom polls remain, one free frame counts as ready instead of a full period.
  const long room = fAnyRoomPolls > 0 ? 1 : long{fPeriodFrames};
  return fReventsError != 0 || fReadyWithoutEvents > 0 || fState == State::Xrun ||
         ((fState == State::Prepared || fState == State::Running) && availLocked() >= room);
}

// Called with fMutex held.
void ScriptedAlsaDevice::noteStreamThread() { fStreamThreads.insert(std::this_thread::get_id()); }

long ScriptedAlsaDevice::writei(const void* frames, unsigned long count) {
  std::lock_guard lock(fMutex);
  noteStreamThread();
  // The time of a held-up write passes first, so the queue may run dry and the write then meets
  // -EPIPE.
  advanceLocked(std::exchange(fNextWriteTime, 0));
  if (fUnderrunBeforeWrite) {
    fUnderrunBeforeWrite = false;
    // On a running device, advancing by the queued frames plus the lost ones plays the queue out
    // and adds the rest as silence, leaving Xrun for the check below.
    advanceLocked(static_cast<std::uint32_t>(fQueue.size() / fChannels) + fLostBeforeWrite);
  }
  if (fState == State::Xrun) return -EPIPE;
  if (fState != State::Prepared && fState != State::Running) return -EBADFD;
  const long room = availLocked();
  if (room <= 0) return -EAGAIN;
  // The write takes the smallest of the caller's count, the free room and any scripted limit. The
  // limit is spent even when it does not bind.
  unsigned long taken = std::min<unsigned long>(count, static_cast<unsigned long>(room));
  if (fShortWrite != 0) {
    taken = std::min<unsigned long>(taken, fShortWrite);
    fShortWrite = 0;
  }
  const auto* samples = static_cast<const std::int16_t*>(frames);
  const std::size_t sampleCount = taken * fChannels;
  fQueue.insert(fQueue.end(), samples, samples + sampleCount);
  // fLastPeriod keeps only the last period written, trimmed from the front: with a 256-frame
  // period in stereo, the newest 512 samples.
  fLastPeriod.insert(fLastPeriod.end(), samples, samples + sampleCount);
  const std::size_t periodSamples = std::size_t{fPeriodFrames} * fChannels;
  if (fLastPeriod.size() > periodSamples) {
    fLastPeriod.erase(fLastPeriod.begin(), fLastPeriod.end() - static_cast<long>(periodSamples));
  }
  fChanged.notify_all();
  return static_cast<long>(taken);
}

int ScriptedAlsaDevice::status(AlsaPcmStatus& status) {
  std::lock_guard lock(fMutex);
  constexpr snd_pcm_state_t kStates[] = {SND_PCM_STATE_SETUP, SND_PCM_STATE_PREPARED, SND_PCM_STATE_RUNNING,
                                         SND_PCM_STATE_XRUN};
  // The State enum's order (Setup, Prepared, Running, Xrun) indexes this table, so the two must
  // stay in step.
  status.state = kStates[static_cast<int>(fState)];
  // In Xrun the whole buffer is reported free, instead of availLocked's -EPIPE.
  status.available = fState == State::Xrun ? long{fBufferFrames} : availLocked();
  status.time = nowLocked();
  return 0;
}

int ScriptedAlsaDevice::pollDescriptors(std::vector<pollfd>& descriptors) {
  // A single placeholder descriptor with fd -1; poll below never reads it.
  descriptors.assign(1, pollfd{-1, POLLOUT, 0});
  return 1;
}

int ScriptedAlsaDevice::poll(pollfd*, unsigned count, int) {
  std::unique_lock lock(fMutex);
  // A poll on no descriptors is the stream resting between polls: it is counted and returns at
  // once.
  if (count == 0) {
    ++fRests;
    return 0;
  }
  noteStreamThread();
  // fPolling tells awaitQuiet that the stream waits here, and the notify wakes awaitQuiet to see
  // it.
  fPolling = true;
  fChanged.notify_all();
  // The device's time moves only when the test moves it, which it does once the stream waits here, or on its own: the
  // stream's own timeout (real time) is not kept, only a hang guard.
  const bool ready = fChanged.wait_for(lock, kQuietLimit, [this] {
    if (fPollsHeld) {
      return false;
    }
    // Time the device runs on its own moves at most one period per check, and only while the
    // device is not ready, so the device does not run far past the point where the stream has
    // work.
    if (!readyLocked() && fFramesOnItsOwn != 0) {
      const auto frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(fFramesOnItsOwn, fPeriodFrames));
      fFramesOnItsOwn -= frames;
      advanceLocked(frames);
    }
    return readyLocked();
  });
  fPolling = false;
  // 1 when ready; 0 when the hang guard ran out.
  return ready ? 1 : 0;
}

int ScriptedAlsaDevice::pollDescriptorsRevents(pollfd*, unsigned, unsigned short* events) {
  std::lock_guard lock(fMutex);
  *events = 0;
  if (fReventsError != 0) {
    // A scripted error is returned once and then cleared, with no events.
    return std::exchange(fReventsError, 0);
  }
  if (fReadyWithoutEvents > 0) {
    // Polls that stay ready without events take precedence over the real state and leave the
    // events at 0.
    --fReadyWithoutEvents;
  } else if (fState == State::Xrun) {
    *events = POLLERR;
  } else if (readyLocked()) {
    *events = POLLOUT;
    // Each POLLOUT spends one any-room poll; the count never goes below 0.
    fAnyRoomPolls = std::max(fAnyRoomPolls - 1, 0);
  }
  if (*events == 0) {
    // These polls are counted for emptyPolls.
    ++fEmptyPolls;
  }
  return 0;
}

int ScriptedAlsaDevice::prepare() {
  std::lock_guard lock(fMutex);
  fState = State::Prepared;
  // Preparing discards anything queued but leaves the timeline and the underrun count as they are.
  fQueue.clear();
  fChanged.notify_all();
  return 0;
}

int ScriptedAlsaDevice::start() {
  std::lock_guard lock(fMutex);
  // The held-up time passes before the state check, so it moves the clock even when the start then
  // fails.
  advanceLocked(std::exchange(fNextStartTime, 0));
  if (fState != State::Prepared) {
    return -EBADFD;
  }
  fState = State::Running;
  ++fStarts;
  // A late start's delay goes through fSilentLeft and replaces any stall still pending.
  fSilentLeft = std::exchange(fNextStartDelay, 0);
  fOnTimeline = true;
  // Clears the drop that awaitQuiet would otherwise take as quiet.
  fDropped = false;
  fChanged.notify_all();
  return 0;
}

int ScriptedAlsaDevice::drop() {
  std::lock_guard lock(fMutex);
  if (fOnTimeline) {
    // Only the drop of a started stream records its last period, and fLastPeriod is kept after the
    // drop.
    fLastPeriodsBeforeDrops.push_back(fLastPeriod);
  }
  fOnTimeline = false;
  fDropped = true;
  fState = State::Setup;
  fQueue.clear();
  fChanged.notify_all();
  return 0;
}

std::int64_t ScriptedAlsaDevice::nowNanoseconds() {
  std::lock_guard lock(fMutex);
  return nowLocked();
}

std::int64_t ScriptedAlsaDevice::nowLocked() const {
  // The 128-bit arithmetic is needed because frames × 10^9 × 10^6 passes 64 bits after about 9223
  // frames. At 48000 Hz and +100 ppm, 48000 frames give 10^15 × 48000 / (48000 × 1000100) =
  // 999900009 ns, just under a second.
  const auto elapsed = static_cast<__int128>(fFrames) * kNanosecondsPerSecond * kPartsPerMillion /
                       (static_cast<__int128>(fRate) * (kPartsPerMillion + fClockErrorPpm));
  return kClockOrigin + static_cast<std::int64_t>(elapsed);
}
