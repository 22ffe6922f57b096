// One exclusive playback stream on an ALSA device: opened non-blocking (a hardware device admits one opener, so a
// device held by a sound server is busy), 16-bit interleaved at the exact rate, two periods of about 10 ms, started
// only on start(). A notifier thread waits on the device's poll descriptors and sets the event for each free
// period; a renderer whose wait for the event runs out looks at the device itself (the notifier may have been held
// up with it), and one that ran dry meanwhile is taken through the underrun like any other. The stream keeps the
// device's clock (DeviceTimeline) from the device's own status: its room, with the timestamp of the position it
// gives (the monotonic clock); the frames it played and, through an underrun or a silent stall, the frames it lost,
// so that the renderer can skip them; after an underrun the device starts again with the next data, of which what
// came too late for the restart (the time since the renderer took its buffer, or since the data ran out for a buffer
// taken before) is skipped with it. A dead device
// marks the stream failed and sets the event once; the failure is logged by stop(), since the audio threads never
// log. The clock is read without the stream's lock, from what the audio threads last saw. Shared by the audio
// client, its render client and its clock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/DeviceTimeline.h"

struct _snd_pcm;
struct pollfd;
class AlsaPcm;

class AlsaStream final : private AudioEvent::Source {
 public:
  // Any thread, returns at once (non-blocking open). Any ALSA device name. S_OK; AUDCLNT_E_DEVICE_IN_USE when
  // another program holds the device; E_NOTFOUND when it cannot be opened. A failure is logged with the device's
  // name and ALSA's reason.
  static HRESULT open(const std::string& deviceName, std::shared_ptr<AlsaStream>& stream);
  ~AlsaStream();
  AlsaStream(const AlsaStream&) = delete;
  AlsaStream& operator=(const AlsaStream&) = delete;

  // The audio client's, render client's and clock's calls, with their results (IAudioClient.h,
  // IAudioRenderClient.h, IAudioClock.h); any thread, serialised on the stream's mutex
  // (position excepted).
  // Now. 48000 Hz if the device takes it, else 44100, else the nearest; 2 channels if it takes them, else the
  // nearest. S_OK; AUDCLNT_E_UNSUPPORTED_FORMAT, logged with ALSA's reason, when the device has no 16-bit format.
  HRESULT mixFormat(DWORD& rate, WORD& channels);
  // Now. The device takes 16-bit frames at exactly this rate and channel count.
  bool supports(DWORD rate, WORD channels);
  // Now. Two periods of the device's nearest to `period` (100 ns units); logs what the device granted.
  HRESULT initialize(DWORD rate, WORD channels, REFERENCE_TIME period);
  HRESULT periodFrames(UINT32& frames);
  HRESULT setEvent(HANDLE event);
  // Now: starts the device and the notifier thread, which asks real-time scheduling for itself.
  HRESULT start();
  // Blocks until the notifier thread has ended (at most about two periods) and what is queued has played out,
  // followed by a period of silence (at most about two buffers); then stops the device.
  HRESULT stop();
  // Now; never waits for the device. After an underrun, the device's time stops counting at the moment the buffer
  // is taken: its frames are for that position.
  HRESULT getBuffer(UINT32 frames, BYTE** data);
  // Now. After an underrun the device restarts with these frames, less those the time since the buffer was taken
  // (or, taken before the underrun, since the data ran out) leaves no room for. S_FALSE: they met an underrun (or
  // came too late for any to play) and were dropped.
  HRESULT releaseBuffer(UINT32 frames);
  // Now, without the stream's lock and without a call on the device: the position the audio threads last saw. Frames
  // played or lost since the start, and when they were (the monotonic clock, ns; 0 before the device told anything);
  // 0 while stopped.
  HRESULT position(UINT64& frames, std::int64_t& time);
  // Now, as position(): the frames released and not yet played.
  HRESULT padding(UINT32& frames);
  // Now, as position(): the underruns since the start whose device has played again, and the frames they lost.
  HRESULT underruns(UINT32& count, UINT64& lostFrames);
  HRESULT frequency(UINT64& perSecond);

 private:
  AlsaStream(_snd_pcm* pcm, std::string deviceName);
  void logGranted() const;
  void notifierLoop();
  long waitForSpace(std::unique_lock<std::mutex>& lock);
  void lookBeforeTimeout() override;
  bool signalIfRoom(long available);
  void rest(std::unique_lock<std::mutex>& lock);
  long checkDevice();
  long takeUnderrun(long error);
  long writeFrames(const BYTE* data, UINT32 frames);
  long restart(UINT64 written);
  long deviceRoom(std::int64_t& earliest, std::int64_t& latest);
  long observeDevice();
  void fail(const char* during, long error);
  HRESULT stopNotifierAndDevice();
  void endInSilence(std::unique_lock<std::mutex>& lock);
  void logFailure();
  HRESULT readPosition(DeviceTimeline::Reading& reading) const;
  void publishPosition();
  int periodMilliseconds() const;

  _snd_pcm* fPcm;
  const std::unique_ptr<AlsaPcm> fDevice;  // the calls on the device once it is set up
  const std::string fDeviceName;
  std::mutex fControlMutex;  // serialises start and stop
  std::mutex fMutex;         // the stream state and every call on the device
  std::condition_variable fReleased;
  std::atomic<bool> fInitialized{false};
  bool fStarted = false;
  std::atomic<bool> fFailed{false};
  // What failed, recorded by an audio thread, and logged by stop().
  const char* fFailedDuring = nullptr;
  long fFailedError = 0;
  bool fFailureLogged = false;
  bool fSignalPending = false;  // the event was set for a period the renderer has not released yet
  std::uint64_t fReleases = 0;  // periods the renderer released
  bool fStopNotifier = false;
  DWORD fRate = 0;
  WORD fChannels = 0;
  UINT32 fPeriodFrames = 0;
  UINT32 fBufferFrames = 0;
  std::vector<BYTE> fOutBuffer;
  UINT32 fOutFrames = 0;
  AudioEvent* fEvent = nullptr;
  std::vector<pollfd> fDescriptors;  // set by start() before the notifier runs; then the notifier's alone
  // The device's timeline since the start. After an underrun the device is prepared and waits for the next data.
  DeviceTimeline fTimeline;
  std::thread fNotifier;
  // The timeline's reading as the audio threads last saw it, for the clock's readers on any thread without the lock.
  // A sequence lock: odd while the audio threads write it.
  std::atomic<std::uint32_t> fPositionSequence{0};
  std::atomic<UINT64> fPosition{0};
  std::atomic<std::int64_t> fPositionTime{0};
  std::atomic<bool> fPositionCounting{false};
  std::atomic<UINT32> fPositionQueued{0};
  std::atomic<UINT32> fUnderruns{0};
  std::atomic<UINT64> fLostFrames{0};
};
