// A device for the real ALSA stream to run on in tests, with faults on cue. The stream opens and sets up ALSA's own
// "null" device as usual; once set up, its calls on the device (AlsaPcm) come here. The device's clock moves only
// when the test moves it: a running device plays what is queued, and when the queue runs dry it underruns and the
// rest of the time is lost, silent, until the stream is prepared and started again. The monotonic clock the stream
// reads (and the device's status timestamps) moves with it, exactly or a set number of ppm slower or faster. Poll
// readiness is level-triggered as on a card: room for a period, or an underrun; a poll waits for it however long the
// stream asks (the test moves the time once the stream waits), and the test may hold the stream's polls up as a
// loaded machine holds its thread. The device keeps every sample of its time since the stream started (what played,
// silence where it lost frames), which threads made the stream's calls, how often it was started, and whether the
// stream closed the device.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

struct AlsaPcmStatus;
struct pollfd;

class ScriptedAlsaDevice {
 public:
  ScriptedAlsaDevice(unsigned rate, unsigned channels, unsigned periodFrames, unsigned bufferFrames);

  // Test side, any thread, now. The device's time moves on by `frames`.
  void advance(std::uint32_t frames);
  // The device's time moves on by `frames` on its own, a period at a time whenever the stream waits for it.
  void runOnItsOwn(std::uint64_t frames);
  // Before the stream starts. The device's clock runs `ppm` parts per million fast (negative: slow) against the
  // monotonic clock: the time the stream reads moves on by 1 / (1 + ppm / 1e6) of what the device plays.
  void setClockError(int ppm);
  // Faults on cue, each for the next such call. The next write takes only this many frames.
  void shortenNextWrite(std::uint32_t frames);
  // Before the next write the device plays out its queue and loses `frames` more: the write meets an underrun.
  void underrunBeforeNextWrite(std::uint32_t frames);
  // The next start plays nothing for `frames` (its position stays), then plays its queue: a late restart.
  void startLate(std::uint32_t frames);
  // The next write, or start, takes `frames` of the device's time before it takes effect: a call held up.
  void takeTimeInNextWrite(std::uint32_t frames);
  void takeTimeInNextStart(std::uint32_t frames);
  // The running device plays nothing for the next `frames` of its time, its position stays and it reports nothing,
  // then it plays its queue: a plugin device whose sound server skipped its cycles.
  void stall(std::uint32_t frames);
  // The next demangling of the poll events gives this ALSA error.
  void failNextRevents(int error);
  // The next `polls` polls find the descriptor ready at once, and the demangled events are empty.
  void stayReadyWithoutEvents(int polls);
  // The next `polls` polls tell of room as soon as any frame is free, less than a period included, as a plugin device
  // may.
  void tellOfAnyRoom(int polls);
  // While held, the stream's polls do not return, ready or not (at most a few seconds: a hang guard), and the device
  // does not run on its own: the stream's notifier is held up, as a loaded machine holds a thread.
  void holdPolls(bool held);

  // Test side, waits (at most a few seconds). The stream is quiet: its notifier waits in poll with nothing ready and
  // the device has no time left to run on its own, or the stream is dropped. False when that did not come.
  bool awaitQuiet();
  // The device's time since the stream's first start: every sample played, silence for what was lost.
  std::vector<std::int16_t> timeline() const;
  // As timeline(), what came since the last take, which the device then forgets.
  std::vector<std::int16_t> takeTimeline();
  // The last period written before each drop of a started stream.
  std::vector<std::vector<std::int16_t>> lastPeriodsBeforeDrops() const;
  int underruns() const;
  // The stream's starts of the device: the first, and each restart after an underrun.
  int starts() const;
  // Polls that returned without anything to do.
  int emptyPolls() const;
  // Rests between polls: polls on no descriptor with a timeout.
  int rests() const;
  // The threads that wrote to the device or waited on it.
  std::set<std::thread::id> streamThreads() const;
  // Between a start and the drop that ends the stream.
  bool running() const;
  // The stream let the device go: it was destroyed, and closed the device as it went.
  bool closed() const;
  // Test side, before the stream goes: `observer` runs on the thread that closes the device, when it does.
  void whenClosed(std::function<void()> observer);

  // The stream's side: the calls of AlsaPcm, with their results.
  long writei(const void* frames, unsigned long count);
  int status(AlsaPcmStatus& status);
  int pollDescriptors(std::vector<pollfd>& descriptors);
  int poll(pollfd* descriptors, unsigned count, int timeoutMilliseconds);
  int pollDescriptorsRevents(pollfd* descriptors, unsigned count, unsigned short* events);
  int prepare();
  int start();
  int drop();
  std::int64_t nowNanoseconds();
  void close();

 private:
  enum class State { Setup, Prepared, Running, Xrun };

  void advanceLocked(std::uint32_t frames);
  std::int64_t nowLocked() const;
  long availLocked() const;
  bool readyLocked() const;
  void noteStreamThread();

  const unsigned fRate;
  const unsigned fChannels;
  const unsigned fPeriodFrames;
  const unsigned fBufferFrames;
  mutable std::mutex fMutex;
  std::condition_variable fChanged;
  State fState = State::Prepared;  // the stream prepares the device it sets up
  bool fOnTimeline = false;  // started and not dropped: the device's time counts
  std::uint64_t fFrames = 0;  // the device's time, in frames since it was made
  std::deque<std::int16_t> fQueue;
  std::vector<std::int16_t> fTimeline;
  std::vector<std::int16_t> fLastPeriod;
  std::vector<std::vector<std::int16_t>> fLastPeriodsBeforeDrops;
  int fUnderruns = 0;
  int fStarts = 0;
  bool fPollsHeld = false;
  std::uint32_t fShortWrite = 0;
  std::uint32_t fLostBeforeWrite = 0;
  bool fUnderrunBeforeWrite = false;
  std::uint32_t fNextStartDelay = 0;
  std::uint32_t fNextWriteTime = 0;
  std::uint32_t fNextStartTime = 0;
  int fClockErrorPpm = 0;
  std::uint64_t fFramesOnItsOwn = 0;
  std::uint32_t fSilentLeft = 0;  // of the running device's time: a late start, a stall
  int fReventsError = 0;
  int fReadyWithoutEvents = 0;
  int fAnyRoomPolls = 0;
  int fEmptyPolls = 0;
  int fRests = 0;
  bool fPolling = false;
  bool fDropped = false;
  bool fClosed = false;
  std::function<void()> fCloseObserver;
  std::set<std::thread::id> fStreamThreads;
};
