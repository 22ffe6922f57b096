// The virtual exclusive audio device of the tests. It plays nothing: it keeps every period the engine hands it, in
// order, and its clock moves only when the test ticks it, one period at a time (the kit's clock moves with it, so
// the engine's timed waits and the game's clock see the same time). A tick with nothing queued is an underrun: a
// silent period, and the device's position moves on as a real device's would. Every call is recorded with its arguments and
// the format bytes it saw; an injection table makes the n-th occurrence of a call fail with a chosen code; protocol
// faults (unpaired GetBuffer / ReleaseBuffer, wrong sizes, Start without a primed period) are collected.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/virtual/VirtualAudioCall.h"

struct VirtualAudioConfig {
  DWORD rate = 48000;
  WORD channels = 2;
  DWORD channelMask = 0x3;
  bool extensible = true;   // false: the mix format is a plain 18-byte one
  UINT32 periodFrames = 0;  // 0: rate / 100 (10 ms)
};

struct VirtualAudioCallRecord {
  VirtualAudioCall call;
  std::string arguments;
  std::vector<BYTE> format;  // the format bytes the call was given or gave, as many as the format really has
  HRESULT result;
};

// Where the engine's render thread stands, as far as the device can see.
enum class VirtualRendererState {
  Waiting,  // blocked in its event wait on a started stream: it goes on only after the next tick
  Stopped,  // the stream is not started
  Busy,     // between two waits
};

class AudioEvent;

class VirtualAudioDevice {
 public:
  explicit VirtualAudioDevice(VirtualAudioConfig config = {});
  ~VirtualAudioDevice();
  VirtualAudioDevice(const VirtualAudioDevice&) = delete;
  VirtualAudioDevice& operator=(const VirtualAudioDevice&) = delete;

  // Test side: the test's thread (any thread), each call now, under the device's mutex, unless it says it waits.
  // The occurrence-th call (from 1) of `call` gives `result` instead of doing anything.
  void inject(VirtualAudioCall call, int occurrence, HRESULT result);
  // Another program holds the device: Activate and Initialize give AUDCLNT_E_DEVICE_IN_USE.
  void setHeldByAnotherProgram(bool held);
  // Off: ticks still move the clock and the queue but set no event, as a device that stopped signalling.
  void setSignalling(bool on);
  // The device is gone: the event is set once and every later GetBuffer gives AUDCLNT_E_DEVICE_INVALIDATED.
  void loseDevice();
  // One period of device time: the kit's clock moves by a period; on a started stream the oldest queued period is
  // played (or a silent underrun is recorded) and the event is set.
  void tick();
  // The machine holds the render thread up: `periods` periods of device time pass at once, as ticks that set no
  // event, so that the render thread, let go, finds its wait run out before the device signals again (at the next
  // tick). Returns once the render thread waits again, or the stream stopped, and gives which.
  VirtualRendererState holdUp(int periods);
  // Waits until the renderer is Waiting or the stream is Stopped (within a generous real-time limit) and gives
  // which: after a tick, the renderer has then done all it does for that period.
  VirtualRendererState awaitRenderer();
  // Waits until the renderer blocks in its event wait on a started stream. False when that does not happen within
  // a generous real-time limit.
  bool awaitRendererWaiting();
  VirtualRendererState rendererState();

  std::vector<std::int16_t> played() const;    // every sample played, in order, underruns as silence
  std::vector<std::int16_t> received() const;  // every sample released to the device, in order (Stop drops the
                                               // queued ones from what is played, not from this)
  int underruns() const;
  // Audio clients, render clients and clocks alive: the stream is open while any is.
  int openStreamObjects() const;
  std::vector<VirtualAudioCallRecord> calls() const;
  std::vector<std::string> protocolErrors() const;
  UINT32 periodFrames() const;
  bool started() const;

  // Endpoint side, called by the virtual enumerator, device, audio client and render client from any thread, each
  // now: the contracts and results of the interface call of the same name (IAudioClient.h and its siblings).
  HRESULT recordCall(VirtualAudioCall call, std::string arguments);
  HRESULT activate(std::string arguments);
  HRESULT defaultEndpoint(std::string arguments);
  HRESULT mixFormat(WAVEFORMATEX** format);
  HRESULT isFormatSupported(AUDCLNT_SHAREMODE shareMode, const WAVEFORMATEX* format);
  HRESULT initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                     REFERENCE_TIME periodicity, const WAVEFORMATEX* format);
  HRESULT bufferSize(UINT32* frames);
  HRESULT setEventHandle(HANDLE event);
  HRESULT service(std::string arguments);
  HRESULT start();
  HRESULT stop();
  HRESULT getBuffer(UINT32 frames, BYTE** data);
  HRESULT releaseBuffer(UINT32 frames, DWORD flags);
  HRESULT clockFrequency(UINT64* frequency);
  // Not recorded (effects ask it too, any number of times): frames ticked since the start, 0 while stopped; the
  // device's time at the last tick (100 ns units since the device was made; 0 while stopped), null or not.
  HRESULT clockPosition(UINT64* position, UINT64* time);
  // Not recorded, as the position: the runs of silent periods since the start that a played period ended, and their
  // frames.
  HRESULT streamUnderruns(UINT32* count, UINT64* lostFrames);
  // Not recorded, as the position: frames queued.
  HRESULT padding(UINT32* frames);
  void streamObjectOpened();
  void streamObjectClosed();

 private:
  template <class Operation>
  HRESULT perform(VirtualAudioCall call, std::string arguments, const WAVEFORMATEX* const* format,
                  Operation operation);
  WAVEFORMATEX* newMixFormat() const;
  HRESULT formatResult(const WAVEFORMATEX* format) const;
  std::size_t queuedFrames() const;
  void signalIfSpace();
  void passPeriod();
  void advanceClockOnePeriod();
  void playOnePeriod();
  void protocolError(std::string text);

  const VirtualAudioConfig fConfig;
  const UINT32 fPeriodFrames;
  mutable std::mutex fMutex;
  std::map<std::pair<VirtualAudioCall, int>, HRESULT> fInjections;
  std::map<VirtualAudioCall, int> fOccurrences;
  std::vector<VirtualAudioCallRecord> fCalls;
  std::vector<std::string> fProtocolErrors;
  bool fHeld = false;
  bool fSignalling = true;
  bool fLost = false;
  bool fInitialized = false;
  bool fStarted = false;
  AudioEvent* fEvent = nullptr;
  std::deque<std::vector<std::int16_t>> fQueue;  // released periods not yet played, oldest first
  std::vector<BYTE> fOutBuffer;                  // the buffer GetBuffer handed out
  UINT32 fOutFrames = 0;                         // its frames; 0 when none is out
  std::vector<std::int16_t> fPlayed;
  std::vector<std::int16_t> fReceived;
  int fUnderruns = 0;
  std::uint64_t fSilentRunFrames = 0;  // of the silent periods since the last played one
  UINT32 fStreamUnderruns = 0;
  UINT64 fStreamLostFrames = 0;
  int fOpenStreamObjects = 0;
  std::uint64_t fTickedFrames = 0;
  std::uint64_t fStartFrames = 0;  // fTickedFrames at the start
  std::int64_t fAdvancedMicros = 0;
};
