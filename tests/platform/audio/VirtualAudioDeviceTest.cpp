// The virtual device as the engine's tests rely on it: the mix format it reports, what it accepts, its queue of two
// periods played one per tick, its protocol checks, the injection table and a lost device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/virtual/AudioTestSeams.h"
#include "platform/audio/ComRuntime.h"
#include "platform/audio/IAudioClient.h"
#include "platform/audio/IAudioClock.h"
#include "platform/audio/IAudioRenderClient.h"
#include "platform/audio/IMMDeviceEnumerator.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/audio/Win32Event.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/PcmFormat.h"

namespace {

// One period in 100 ns units: 100000 × 100 ns = 10 ms, which at 48000 Hz is the 480 frames that
// GetBufferSize reports below.
constexpr REFERENCE_TIME kPeriod = 100000;

class VirtualAudioDeviceTest : public testing::Test {
 protected:
  // The virtual clock is switched on before the device is made, and the device is installed before
  // CoCreateInstance. The enumerator then hands out this device's endpoint, and every call from
  // here on is recorded.
  void SetUp() override {
    KitTestUseVirtualClock(true);
    fDevice = std::make_shared<VirtualAudioDevice>();
    AudioTestUseVirtualDevice(fDevice);
    IMMDeviceEnumerator* enumerator = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_IMMDeviceEnumerator,
                               reinterpret_cast<void**>(&enumerator)),
              S_OK);
    IMMDevice* endpoint = nullptr;
    ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, &endpoint), S_OK);
    enumerator->Release();
    ASSERT_EQ(endpoint->Activate(IID_IAudioClient, CLSCTX_INPROC_SERVER, nullptr, reinterpret_cast<void**>(&fClient)),
              S_OK);
    endpoint->Release();
    // Event creation is recorded too: in the call list it comes right after Activate.
    fEvent = CreateEventExA(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
  }
  void TearDown() override {
    if (fRender != nullptr) fRender->Release();
    if (fClient != nullptr) fClient->Release();
    CloseHandle(fEvent);
    AudioTestUseVirtualDevice(nullptr);
    KitTestUseVirtualClock(false);
  }

  // Opens the stream in exclusive mode at 48000 Hz stereo, with buffer duration and periodicity
  // both one period. The event handle is registered before the render client is fetched, and the
  // injection test expects calls in exactly this order.
  void openStream() {
    const WAVEFORMATEXTENSIBLE format = pcmFormat(48000, 2);
    ASSERT_EQ(fClient->Initialize(AUDCLNT_SHAREMODE_EXCLUSIVE, 0xC0000, kPeriod, kPeriod, &format.Format, nullptr), S_OK);
    ASSERT_EQ(fClient->SetEventHandle(fEvent), S_OK);
    ASSERT_EQ(fClient->GetService(IID_IAudioRenderClient, reinterpret_cast<void**>(&fRender)), S_OK);
  }

  // Writes one period whose samples all hold `value`.
  HRESULT writePeriod(std::int16_t value) {
    BYTE* data = nullptr;
    const HRESULT got = fRender->GetBuffer(480, &data);
    if (FAILED(got)) return got;
    const std::vector<std::int16_t> period(960, value);
    std::memcpy(data, period.data(), 960 * sizeof(std::int16_t));
    return fRender->ReleaseBuffer(480, 0);
  }

  std::shared_ptr<VirtualAudioDevice> fDevice;
  IAudioClient* fClient = nullptr;
  IAudioRenderClient* fRender = nullptr;
  HANDLE fEvent = nullptr;
};

TEST_F(VirtualAudioDeviceTest, ReportsAnExtensibleMixFormatAndAcceptsOnlyExactSixteenBitPcm) {
  WAVEFORMATEX* mix = nullptr;
  ASSERT_EQ(fClient->GetMixFormat(&mix), S_OK);
  EXPECT_EQ(mix->wFormatTag, WAVE_FORMAT_EXTENSIBLE);
  EXPECT_EQ(mix->cbSize, 22);
  EXPECT_EQ(mix->nChannels, 2);
  EXPECT_EQ(mix->nSamplesPerSec, 48000u);
  EXPECT_EQ(reinterpret_cast<WAVEFORMATEXTENSIBLE*>(mix)->dwChannelMask, 0x3u);
  // The mix format is reported but is not itself 16-bit, so exclusive mode refuses it.
  EXPECT_EQ(fClient->IsFormatSupported(AUDCLNT_SHAREMODE_EXCLUSIVE, mix, nullptr), AUDCLNT_E_UNSUPPORTED_FORMAT)
      << "the mix format itself is not 16-bit";
  CoTaskMemFree(mix);

  struct Case {
    const char* name;
    WAVEFORMATEXTENSIBLE format;
    HRESULT result;
  };
  WAVEFORMATEXTENSIBLE plain = pcmFormat(48000, 2);
  plain.Format.wFormatTag = WAVE_FORMAT_PCM;
  plain.Format.cbSize = 0;
  WAVEFORMATEXTENSIBLE float32 = pcmFormat(48000, 2);
  // Changes only the first field of the sub-format GUID, giving the case named float; every other
  // field stays exact.
  float32.SubFormat.Data1 = 3;
  const Case cases[] = {
      {"exact extensible", pcmFormat(48000, 2), S_OK},
      {"exact plain", plain, S_OK},
      {"other rate", pcmFormat(44100, 2), AUDCLNT_E_UNSUPPORTED_FORMAT},
      {"other channels", pcmFormat(48000, 1), AUDCLNT_E_UNSUPPORTED_FORMAT},
      {"float sub-format", float32, AUDCLNT_E_UNSUPPORTED_FORMAT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fClient->IsFormatSupported(AUDCLNT_SHAREMODE_EXCLUSIVE, &c.format.Format, nullptr), c.result) << c.name;
  }
  // Shared mode is refused even for the exact format that exclusive mode accepts.
  EXPECT_EQ(fClient->IsFormatSupported(AUDCLNT_SHAREMODE_SHARED, &cases[0].format.Format, nullptr),
            AUDCLNT_E_UNSUPPORTED_FORMAT);
}

TEST_F(VirtualAudioDeviceTest, PlaysOneQueuedPeriodPerTickAndSignalsEachFreePeriod) {
  openStream();
  UINT32 frames = 0;
  ASSERT_EQ(fClient->GetBufferSize(&frames), S_OK);
  EXPECT_EQ(frames, 480u);
  ASSERT_EQ(writePeriod(1), S_OK);
  // Until Start, the event stays unsignalled even with a period already queued.
  EXPECT_EQ(WaitForSingleObject(fEvent, 0), WAIT_TIMEOUT) << "no signal before Start";
  ASSERT_EQ(fClient->Start(), S_OK);
  EXPECT_EQ(WaitForSingleObject(fEvent, 0), WAIT_OBJECT_0) << "one period is free at Start";
  ASSERT_EQ(writePeriod(2), S_OK);
  // The refused GetBuffer is also collected as the protocol error "GetBuffer without free space",
  // checked at the end of this test.
  EXPECT_EQ(writePeriod(3), AUDCLNT_E_BUFFER_TOO_LARGE) << "the queue holds two periods";

  const int before = GetNowMilliseconds();
  fDevice->tick();
  // A tick advances the kit's virtual clock by exactly one period and plays the period at the head
  // of the queue.
  EXPECT_EQ(GetNowMilliseconds() - before, 10) << "a tick is one period of the kit's clock";
  EXPECT_EQ(WaitForSingleObject(fEvent, 0), WAIT_OBJECT_0);
  fDevice->tick();
  // Periods 1 and 2 play in the order they were queued; this third tick finds the queue empty and
  // plays 960 zero samples as one underrun.
  fDevice->tick();  // nothing queued: an underrun
  std::vector<std::int16_t> expected(960, 1);
  expected.insert(expected.end(), 960, 2);
  expected.insert(expected.end(), 960, 0);
  EXPECT_EQ(fDevice->played(), expected);
  EXPECT_EQ(fDevice->underruns(), 1);

  EXPECT_EQ(fClient->Stop(), S_OK);
  // A second Stop succeeds with S_FALSE. The Start after it is accepted but, with nothing queued,
  // recorded as "Start without a primed period".
  EXPECT_EQ(fClient->Stop(), S_FALSE);
  EXPECT_EQ(fClient->Start(), S_OK);
  EXPECT_EQ(fDevice->protocolErrors(),
            (std::vector<std::string>{"GetBuffer without free space", "Start without a primed period"}));
}

// The time of a position is the device's own, in 100 ns units since it was made; a run of silent periods is one
// underrun, counted once a period plays after it.
TEST_F(VirtualAudioDeviceTest, TheClockTellsTheTimeOfItsPositionAndCountsEachRunOfSilentPeriodsOnce) {
  openStream();
  IAudioClock* clock = nullptr;
  ASSERT_EQ(fClient->GetService(IID_IAudioClock, reinterpret_cast<void**>(&clock)), S_OK);
  // This tick moves the device's time to 100000 (one period in 100 ns units) while the position
  // stays at 0.
  fDevice->tick();  // before the start: the device's time moves, its position does not
  ASSERT_EQ(writePeriod(1), S_OK);
  ASSERT_EQ(fClient->Start(), S_OK);
  UINT64 position = 1;
  UINT64 time = 1;
  ASSERT_EQ(clock->GetPosition(&position, &time), S_OK);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(time, 100000u);
  fDevice->tick();
  fDevice->tick();
  // The first tick plays period 1 and the next two play silence; the underrun is still open, so it
  // is not counted yet.
  fDevice->tick();
  UINT32 underruns = 1;
  UINT64 lost = 1;
  ASSERT_EQ(clock->GetUnderruns(&underruns, &lost), S_OK);
  EXPECT_EQ(underruns, 0u) << "not over until a period plays";
  ASSERT_EQ(writePeriod(2), S_OK);
  fDevice->tick();
  ASSERT_EQ(clock->GetPosition(&position, &time), S_OK);
  // Silent periods advance the position too: 4 ticks since Start × 480 = 1920 frames. The time is
  // 5 ticks × 100000, counting the tick before Start.
  EXPECT_EQ(position, 4 * 480u);
  EXPECT_EQ(time, 5 * 100000u);
  ASSERT_EQ(clock->GetUnderruns(&underruns, &lost), S_OK);
  EXPECT_EQ(underruns, 1u);
  // Both silent periods belong to one run: one underrun, 2 × 480 frames lost.
  EXPECT_EQ(lost, 2 * 480u);
  clock->Release();
}

TEST_F(VirtualAudioDeviceTest, ProtocolFaultsAreRefusedAndCollected) {
  openStream();
  BYTE* data = nullptr;
  EXPECT_EQ(fRender->ReleaseBuffer(480, 0), AUDCLNT_E_OUT_OF_ORDER);
  ASSERT_EQ(fRender->GetBuffer(480, &data), S_OK);
  EXPECT_EQ(fRender->GetBuffer(480, &data), AUDCLNT_E_OUT_OF_ORDER);
  // A release of the wrong size is refused and leaves the buffer out, so the 480-frame release
  // that follows still succeeds.
  EXPECT_EQ(fRender->ReleaseBuffer(240, 0), AUDCLNT_E_INVALID_SIZE);
  EXPECT_EQ(fRender->ReleaseBuffer(480, 0), S_OK);
  EXPECT_EQ(fDevice->protocolErrors(),
            (std::vector<std::string>{"ReleaseBuffer without GetBuffer", "GetBuffer while a buffer is out",
                                      "ReleaseBuffer of another size"}));
  EXPECT_EQ(fClient->Start(), S_OK);
  // Start is refused while running, and a second Initialize is refused on an initialized client.
  EXPECT_EQ(fClient->Start(), AUDCLNT_E_NOT_STOPPED);
  const WAVEFORMATEXTENSIBLE format = pcmFormat(48000, 2);
  EXPECT_EQ(fClient->Initialize(AUDCLNT_SHAREMODE_EXCLUSIVE, 0xC0000, kPeriod, kPeriod, &format.Format, nullptr),
            AUDCLNT_E_ALREADY_INITIALIZED);
}

TEST_F(VirtualAudioDeviceTest, InjectedResultsReplaceTheNthCallAndEveryCallIsRecorded) {
  // The second GetBufferSize call (counted from 1) gets this result instead of the real one; the
  // calls before and after it are untouched.
  fDevice->inject(VirtualAudioCall::GetBufferSize, 2, AUDCLNT_E_DEVICE_INVALIDATED);
  openStream();
  UINT32 frames = 0;
  EXPECT_EQ(fClient->GetBufferSize(&frames), S_OK);
  EXPECT_EQ(fClient->GetBufferSize(&frames), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(fClient->GetBufferSize(&frames), S_OK);
  const std::vector<VirtualAudioCallRecord> calls = fDevice->calls();
  std::vector<std::string> names;
  for (const VirtualAudioCallRecord& call : calls) names.push_back(virtualAudioCallName(call.call));
  EXPECT_EQ(names, (std::vector<std::string>{"CoCreateInstance", "GetDefaultAudioEndpoint", "Activate",
                                             "CreateEventExA", "Initialize", "SetEventHandle", "GetService",
                                             "GetBufferSize", "GetBufferSize", "GetBufferSize"}));
  // Call 4 is Initialize. Its arguments are recorded as text, with the share mode as a number and
  // the flags in hex, and the whole WAVEFORMATEXTENSIBLE it was given is kept as bytes.
  EXPECT_EQ(calls[4].arguments, "1, 0xc0000, 100000, 100000");
  EXPECT_EQ(calls[4].format.size(), sizeof(WAVEFORMATEXTENSIBLE));
}

TEST_F(VirtualAudioDeviceTest, ALostDeviceSignalsOnceAndInvalidatesTheNextBuffer) {
  openStream();
  ASSERT_EQ(writePeriod(0), S_OK);
  ASSERT_EQ(fClient->Start(), S_OK);
  // This wait consumes the signal Start gave, so the next successful wait can only come from
  // losing the device.
  ASSERT_EQ(WaitForSingleObject(fEvent, 0), WAIT_OBJECT_0);
  fDevice->loseDevice();
  EXPECT_EQ(WaitForSingleObject(fEvent, 0), WAIT_OBJECT_0);
  BYTE* data = nullptr;
  // After the loss, the next GetBuffer fails with AUDCLNT_E_DEVICE_INVALIDATED.
  EXPECT_EQ(fRender->GetBuffer(480, &data), AUDCLNT_E_DEVICE_INVALIDATED);
}

TEST(ComRuntime, ApartmentCallsAreNoOpsAndKnownCodesHaveTexts) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // A second CoInitializeEx on the same thread returns S_FALSE, and each call is balanced by a
  // CoUninitialize.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  wchar_t* text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;
  EXPECT_GT(FormatMessageW(flags, nullptr, static_cast<DWORD>(AUDCLNT_E_DEVICE_IN_USE), 0,
                           reinterpret_cast<LPWSTR>(&text), 0, nullptr),
            0u);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::wstring(text).find(L"in use"), std::wstring::npos);
  LocalFree(text);
  text = nullptr;
  // For a code it has no text for, FormatMessageW returns 0 and leaves the buffer pointer null, so
  // there is nothing to free.
  EXPECT_EQ(FormatMessageW(flags, nullptr, 0x8889FFFF, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr), 0u);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
