// One exclusive playback stream on an ALSA hardware device: opened non-blocking (a hardware device admits one
// opener, so a device held by a sound server is busy), 16-bit interleaved at the exact rate, two periods of about
// 10 ms, started only on start(). A notifier thread polls the device and sets the event for each free period; an
// underrun is recovered (prepare, one silent period, restart); a dead device marks the stream failed and sets the
// event once. Shared by the audio client and its render client, so either keeps it alive.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioTypes.h"

struct _snd_pcm;
class AudioEvent;

class AlsaStream {
 public:
  // Any thread, returns at once (non-blocking open). S_OK; AUDCLNT_E_DEVICE_IN_USE when another program holds the
  // device; E_NOTFOUND when it cannot be opened.
  static HRESULT open(const std::string& deviceName, std::shared_ptr<AlsaStream>& stream);
  ~AlsaStream();
  AlsaStream(const AlsaStream&) = delete;
  AlsaStream& operator=(const AlsaStream&) = delete;

  // The audio client's and render client's calls, with their results (IAudioClient.h, IAudioRenderClient.h); any
  // thread, serialised on the stream's mutex.
  // Now. 48000 Hz if the device takes it, else 44100, else the nearest; 2 channels if it takes them, else the
  // nearest. S_OK; AUDCLNT_E_UNSUPPORTED_FORMAT when the device has no 16-bit format.
  HRESULT mixFormat(DWORD& rate, WORD& channels);
  // Now. The device takes 16-bit frames at exactly this rate and channel count.
  bool supports(DWORD rate, WORD channels);
  // Now. Two periods of the device's nearest to `period` (100 ns units).
  HRESULT initialize(DWORD rate, WORD channels, REFERENCE_TIME period);
  HRESULT periodFrames(UINT32& frames);
  HRESULT setEvent(HANDLE event);
  // Now: starts the device and the notifier thread.
  HRESULT start();
  // Blocks until the notifier thread has ended (at most about two periods); drops what is queued.
  HRESULT stop();
  // Now; never waits for the device.
  HRESULT getBuffer(UINT32 frames, BYTE** data);
  HRESULT releaseBuffer(UINT32 frames);

 private:
  explicit AlsaStream(_snd_pcm* pcm);
  void notifierLoop();
  bool pollForSpace(std::unique_lock<std::mutex>& lock);
  bool checkedSpace(long available);
  bool recover(long error);
  bool writeFrames(const BYTE* data, UINT32 frames);
  void fail();
  int periodMilliseconds() const;

  _snd_pcm* fPcm;
  std::mutex fControlMutex;  // serialises start and stop
  std::mutex fMutex;         // the stream state and every call on the device
  std::condition_variable fReleased;
  bool fInitialized = false;
  bool fStarted = false;
  bool fFailed = false;
  bool fSignalPending = false;  // the event was set for a period the renderer has not released yet
  bool fStopNotifier = false;
  DWORD fRate = 0;
  WORD fChannels = 0;
  UINT32 fPeriodFrames = 0;
  std::vector<BYTE> fOutBuffer;
  UINT32 fOutFrames = 0;
  AudioEvent* fEvent = nullptr;
  std::thread fNotifier;
};
