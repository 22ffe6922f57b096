// The real ALSA stream's clock over a scripted device (ALSA's "null" device set up, the running device's calls
// scripted), with a renderer that writes a period whenever the stream signals: each underrun is counted once, with
// all the device went silent for (the restart's own write and start, a late start, a second underrun before the
// device played on, a silent stall), and the position is the device's time at the time given with it; a device whose
// clock runs fast or slow loses nothing, and the clock's positions with their times give its rate. A renderer whose
// wait runs out while the notifier is held up has the device looked at, and a restart skips the time the renderer was
// held up after it took its buffer. (The engine's tests on the scripted device play ten minutes of it.)
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AlsaEndpoint.h"
#include "platform/audio/IAudioClient.h"
#include "platform/audio/IAudioClock.h"
#include "platform/audio/IAudioRenderClient.h"
#include "platform/audio/Win32Event.h"
#include "platform/audio/virtual/AudioTestSeams.h"
#include "platform/audio/virtual/ScriptedAlsaDevice.h"
#include "support/PcmFormat.h"

namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kChannels = 2;
constexpr unsigned kPeriodFrames = 480;
constexpr unsigned kBufferFrames = 960;
constexpr REFERENCE_TIME kPeriod = 100000;
constexpr DWORD kRenderWaitMilliseconds = 20;  // the renderer looks at its stop flag this often
constexpr double kClockUnitsPerSecond = 1e7;

// What the clock says at one moment.
struct ClockReading {
  UINT64 position = 0;
  UINT64 time = 0;  // 100 ns units
  UINT32 queued = 0;
  UINT32 underruns = 0;
  UINT64 lostFrames = 0;
  UINT64 writtenFrames = 0;  // by the renderer, taken by the device (a period that met an underrun was not)
};

class AlsaStreamClock : public testing::Test {
 protected:
  void SetUp() override {
    fDevice = std::make_shared<ScriptedAlsaDevice>(kRate, kChannels, kPeriodFrames, kBufferFrames);
    AudioTestScriptAlsaDevice(fDevice);
    auto* endpoint = new AlsaEndpoint("null");
    ASSERT_EQ(endpoint->Activate(IID_IAudioClient, CLSCTX_INPROC_SERVER, nullptr, reinterpret_cast<void**>(&fClient)),
              S_OK);
    endpoint->Release();
    const WAVEFORMATEXTENSIBLE format = pcmFormat(kRate, kChannels);
    ASSERT_EQ(fClient->Initialize(AUDCLNT_SHAREMODE_EXCLUSIVE, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, kPeriod, kPeriod,
                                  &format.Format, nullptr),
              S_OK);
    fEvent = CreateEventExA(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
    ASSERT_EQ(fClient->SetEventHandle(fEvent), S_OK);
    ASSERT_EQ(fClient->GetService(IID_IAudioRenderClient, reinterpret_cast<void**>(&fRender)), S_OK);
    ASSERT_EQ(fClient->GetService(IID_IAudioClock, reinterpret_cast<void**>(&fClock)), S_OK);
  }

  void TearDown() override {
    fStopRendering = true;
    if (fRenderer.joinable()) {
      fRenderer.join();
    }
    if (fClient != nullptr) {
      stop();
    }
    for (IUnknown* object : std::initializer_list<IUnknown*>{fClock, fRender, fClient}) {
      if (object != nullptr) {
        object->Release();
      }
    }
    fClock = nullptr;
    fRender = nullptr;
    fClient = nullptr;
    CloseHandle(fEvent);
    AudioTestScriptAlsaDevice(nullptr);
    fDevice.reset();
    fStopRendering = false;
    fWrittenFrames = 0;
  }

  // Primes a period, starts the stream and a renderer that writes a period whenever the stream signals (without it,
  // the test renders until it starts one).
  void start(bool withRenderer = true) {
    ASSERT_EQ(writePeriod(), S_OK);
    ASSERT_EQ(fClient->Start(), S_OK);
    if (withRenderer) {
      startRenderer();
    }
  }

  void startRenderer() {
    fRenderer = std::thread([this] {
      while (!fStopRendering) {
        if (WaitForSingleObject(fEvent, kRenderWaitMilliseconds) == WAIT_OBJECT_0) {
          std::lock_guard lock(fRenderMutex);
          writePeriod();
        }
      }
    });
  }

  // The stream plays out what it has and a period of silence before it stops: the device's time moves meanwhile.
  void stop() {
    std::thread stopper([this] { fClient->Stop(); });
    while (fDevice->running() && fDevice->awaitQuiet()) {
      fDevice->advance(kPeriodFrames);
    }
    stopper.join();
  }

  // A period that is never silent, so that silence on the device's timeline is what it lost.
  HRESULT writePeriod() {
    BYTE* data = nullptr;
    const HRESULT got = fRender->GetBuffer(kPeriodFrames, &data);
    if (FAILED(got)) {
      return got;
    }
    const std::vector<std::int16_t> period(kPeriodFrames * kChannels, 1000);
    std::memcpy(data, period.data(), period.size() * sizeof(std::int16_t));
    const HRESULT released = fRender->ReleaseBuffer(kPeriodFrames, 0);
    if (released == S_OK) {
      fWrittenFrames += kPeriodFrames;
    }
    return released;
  }

  // The test as the renderer, once the stream signals: takes a buffer, reads where the device's time has reached
  // (where the buffer plays), is held up while `held` moves the device's time on, and releases the buffer.
  struct Rendered {
    UINT64 reached = 0;
    HRESULT released = E_POINTER;
  };
  Rendered renderPeriod(const std::function<void(ScriptedAlsaDevice&)>& held = {}) {
    EXPECT_EQ(WaitForSingleObject(fEvent, INFINITE), WAIT_OBJECT_0);
    Rendered rendered;
    BYTE* data = nullptr;
    EXPECT_EQ(fRender->GetBuffer(kPeriodFrames, &data), S_OK);
    UINT64 position = 0;
    UINT32 queued = 0;
    EXPECT_EQ(fClock->GetPosition(&position, nullptr), S_OK);
    EXPECT_EQ(fClient->GetCurrentPadding(&queued), S_OK);
    rendered.reached = position + queued;
    if (held) {
      held(*fDevice);
    }
    std::fill_n(reinterpret_cast<std::int16_t*>(data), kPeriodFrames * kChannels, std::int16_t{1000});
    rendered.released = fRender->ReleaseBuffer(kPeriodFrames, 0);
    return rendered;
  }

  // The test renders each period the stream signals, then moves the device's time on a period once it is quiet.
  void renderPeriods(int count) {
    for (int period = 0; period < count; ++period) {
      EXPECT_EQ(renderPeriod().released, S_OK);
      step([](ScriptedAlsaDevice& device) { device.advance(kPeriodFrames); });
    }
    EXPECT_EQ(renderPeriod().released, S_OK);
  }

  // Once the stream is quiet (the renderer has written all it was asked for), the device's time moves on.
  void step(const std::function<void(ScriptedAlsaDevice&)>& move) {
    ASSERT_TRUE(fDevice->awaitQuiet());
    move(*fDevice);
  }

  void steps(int count) {
    for (int period = 0; period < count; ++period) {
      step([](ScriptedAlsaDevice& device) { device.advance(kPeriodFrames); });
    }
  }

  // Once the stream is quiet, and the renderer has counted what it wrote.
  ClockReading read() {
    EXPECT_TRUE(fDevice->awaitQuiet());
    std::lock_guard lock(fRenderMutex);
    ClockReading reading;
    reading.writtenFrames = fWrittenFrames;
    EXPECT_EQ(fClock->GetPosition(&reading.position, &reading.time), S_OK);
    EXPECT_EQ(fClient->GetCurrentPadding(&reading.queued), S_OK);
    EXPECT_EQ(fClock->GetUnderruns(&reading.underruns, &reading.lostFrames), S_OK);
    return reading;
  }

  std::shared_ptr<ScriptedAlsaDevice> fDevice;
  IAudioClient* fClient = nullptr;
  IAudioRenderClient* fRender = nullptr;
  IAudioClock* fClock = nullptr;
  HANDLE fEvent = nullptr;
  std::thread fRenderer;
  std::atomic<bool> fStopRendering{false};
  std::mutex fRenderMutex;  // held by the renderer while it writes a period and counts it
  std::atomic<UINT64> fWrittenFrames{0};
};

std::size_t silentFrames(const std::vector<std::int16_t>& timeline) {
  return static_cast<std::size_t>(std::count(timeline.begin(), timeline.end(), std::int16_t{0})) / kChannels;
}

struct UnderrunCase {
  const char* name;
  // Each moves the device's time on, one after the other, once the stream is quiet.
  std::vector<std::function<void(ScriptedAlsaDevice&)>> moves;
  UINT32 underruns;
  UINT64 lostFrames;
};

TEST_F(AlsaStreamClock, EachUnderrunIsCountedOnceWithAllTheDeviceWentSilentFor) {
  const UnderrunCase cases[] = {
      {"the device runs dry and loses 1446 frames", {[](ScriptedAlsaDevice& d) { d.advance(kBufferFrames + 1446); }},
       1, 1446},
      {"the restart's write takes 100 frames and its start 50",
       {[](ScriptedAlsaDevice& d) {
         d.takeTimeInNextWrite(100);
         d.takeTimeInNextStart(50);
         d.advance(kBufferFrames + 1446);
       }},
       1, 1596},
      {"the device restarts 144 frames late",
       {[](ScriptedAlsaDevice& d) {
         d.startLate(144);
         d.advance(kBufferFrames + 1446);
       }},
       1, 1590},
      {"a write meets an underrun that lost 720 frames",
       {[](ScriptedAlsaDevice& d) {
         d.underrunBeforeNextWrite(720);
         d.advance(kPeriodFrames);
       }},
       1, 720},
      // The restart's period and the one after it play, unseen, and the device runs dry again.
      {"the device runs dry again before it was seen playing",
       {[](ScriptedAlsaDevice& d) { d.advance(kBufferFrames + 1446); },
        [](ScriptedAlsaDevice& d) { d.advance(kBufferFrames + 720); }},
       2, 2166},
      {"the device stalls for 1446 frames without a word",
       {[](ScriptedAlsaDevice& d) {
         d.stall(1446);
         d.advance(kPeriodFrames + 1446);
       }},
       1, 1446},
      {"a write takes only 100 frames",
       {[](ScriptedAlsaDevice& d) {
         d.shortenNextWrite(100);
         d.advance(kPeriodFrames);
       }},
       0, 0},
  };
  for (const UnderrunCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    start();
    steps(5);
    const ClockReading early = read();
    for (const auto& move : c.moves) {
      step(move);
    }
    steps(10);
    const ClockReading reading = read();
    // The position is the device's time, played or lost, at the time that comes with it.
    EXPECT_NEAR(static_cast<double>(reading.time - early.time) * kRate / kClockUnitsPerSecond,
                static_cast<double>(reading.position - early.position), 1.0);
    EXPECT_EQ(reading.underruns, c.underruns);
    EXPECT_EQ(reading.lostFrames, c.lostFrames);
    EXPECT_EQ(silentFrames(fDevice->timeline()), c.lostFrames);
    // The next frame written plays where the device's time has reached.
    EXPECT_EQ(reading.position + reading.queued, reading.writtenFrames + c.lostFrames);
  }
}

struct LookCase {
  const char* name;
  std::function<void(ScriptedAlsaDevice&)> move;  // while the notifier is held up
  bool signalled;
  UINT32 underruns;
  UINT64 lostFrames;
};

// The notifier is held up in its wait while the device's time moves on, and the renderer's wait runs out: the device
// is looked at on the renderer's thread. One that ran dry is made ready and signals, and its restart counts the
// underrun with all it lost; one with room signals; one that stands still does not.
TEST_F(AlsaStreamClock, ARendererWhoseWaitRunsOutWhileTheNotifierIsHeldUpHasTheDeviceLookedAt) {
  const LookCase cases[] = {
      {"the device ran dry and lost 1446 frames", [](ScriptedAlsaDevice& d) { d.advance(kBufferFrames + 1446); },
       true, 1, 1446},
      {"a period is free", [](ScriptedAlsaDevice& d) { d.advance(kPeriodFrames); }, true, 0, 0},
      {"the device stands still for 1446 frames",
       [](ScriptedAlsaDevice& d) {
         d.stall(1446);
         d.advance(1446);
       },
       false, 1, 1446},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    start(false);
    renderPeriods(3);
    ASSERT_TRUE(fDevice->awaitQuiet());
    fDevice->holdPolls(true);
    c.move(*fDevice);
    EXPECT_EQ(WaitForSingleObject(fEvent, 0), c.signalled ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    if (c.signalled) {
      SetEvent(fEvent);  // the renderer renders the period it was signalled for
      EXPECT_EQ(renderPeriod().released, S_OK);
    }
    fDevice->holdPolls(false);
    startRenderer();
    steps(5);
    const ClockReading reading = read();
    EXPECT_EQ(reading.underruns, c.underruns);
    EXPECT_EQ(reading.lostFrames, c.lostFrames);
    EXPECT_EQ(silentFrames(fDevice->timeline()), c.lostFrames);
  }
}

// The stream has seen the device run dry: nothing is queued any more.
void awaitUnderrunSeen(IAudioClient* client) {
  UINT32 queued = 1;
  for (int look = 0; look < 10000 && SUCCEEDED(client->GetCurrentPadding(&queued)) && queued != 0; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(queued, 0u);
}

struct HeldRendererCase {
  const char* name;
  std::uint32_t lostBefore;  // by an underrun before the renderer takes its buffer
  std::function<void(ScriptedAlsaDevice&, IAudioClient*)> held;  // while the renderer holds its buffer
  HRESULT released;
  UINT64 lostFrames;
};

// The renderer takes its buffer, reads where it plays (the device's time then) and is held up on its way to releasing
// it (a lock it waits for, its thread preempted), the device restarting with it after an underrun: the restart skips
// what came due meanwhile (all of it, when it came too late for any to play), so that every frame plays where the
// renderer meant it, and nothing is left to skip a period later.
TEST_F(AlsaStreamClock, ARestartSkipsTheTimeTheRendererWasHeldUpAfterTakingItsBuffer) {
  const HeldRendererCase cases[] = {
      {"held up for 100 frames after an underrun", 1446, [](ScriptedAlsaDevice& d, IAudioClient*) { d.advance(100); },
       S_OK, 1546},
      {"held up for longer than its period after an underrun", 1446,
       [](ScriptedAlsaDevice& d, IAudioClient*) { d.advance(kPeriodFrames + 120); }, S_FALSE, 2046},
      // The buffer was for where the device's data ran out.
      {"held up while the device runs dry and loses 100 frames", 0,
       [](ScriptedAlsaDevice& d, IAudioClient* client) {
         d.advance(kPeriodFrames + 100);
         awaitUnderrunSeen(client);
       },
       S_OK, 100},
  };
  for (const HeldRendererCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    start(false);
    renderPeriods(3);
    const std::uint32_t dry = c.lostBefore != 0 ? kBufferFrames + c.lostBefore : kPeriodFrames;
    step([dry](ScriptedAlsaDevice& device) { device.advance(dry); });
    const Rendered restart = renderPeriod([&](ScriptedAlsaDevice& device) { c.held(device, fClient); });
    EXPECT_EQ(restart.released, c.released);
    // A period that came too late for the restart is the renderer's to write again, where the device's time is.
    UINT64 next = restart.released == S_OK ? restart.reached + kPeriodFrames : renderPeriod().reached + kPeriodFrames;
    for (int period = 0; period < 5; ++period) {
      const Rendered rendered = renderPeriod();
      EXPECT_EQ(rendered.reached, next) << "period " << period << " after the restart";
      EXPECT_EQ(rendered.released, S_OK);
      next = rendered.reached + kPeriodFrames;
      ASSERT_TRUE(fDevice->awaitQuiet());
      fDevice->advance(kPeriodFrames);
    }
    UINT32 underruns = 0;
    UINT64 lostFrames = 0;
    EXPECT_EQ(fClock->GetUnderruns(&underruns, &lostFrames), S_OK);
    EXPECT_EQ(underruns, 1u);
    EXPECT_EQ(lostFrames, c.lostFrames);
    EXPECT_EQ(silentFrames(fDevice->timeline()), c.lostFrames);
  }
}

TEST_F(AlsaStreamClock, ADeviceWhoseClockRunsFastOrSlowLosesNothingAndItsPositionsGiveItsRate) {
  for (const int ppm : {-1000, -100, 100, 1000}) {
    SCOPED_TRACE(ppm);
    TearDown();
    SetUp();
    fDevice->setClockError(ppm);
    start();
    steps(100);
    const ClockReading first = read();
    fDevice->takeTimeline();
    std::size_t silent = 0;
    for (int run = 0; run < 6; ++run) {
      fDevice->runOnItsOwn(10 * kRate);
      ASSERT_TRUE(fDevice->awaitQuiet());
      silent += silentFrames(fDevice->takeTimeline());
    }
    const ClockReading last = read();
    EXPECT_EQ(last.underruns, 0u);
    EXPECT_EQ(last.lostFrames, 0u);
    EXPECT_EQ(silent, 0u);
    EXPECT_EQ(last.position + last.queued, last.writtenFrames);
    const double rate = static_cast<double>(last.position - first.position) * kClockUnitsPerSecond /
                        static_cast<double>(last.time - first.time);
    EXPECT_NEAR(rate, kRate * (1 + ppm / 1e6), 0.01);
  }
}

}  // namespace
