// Opening the device: the calls in order, the device format the engine asks for (by the mix format's real size),
// the 10 ms period; and every refusal on the way leaving the engine unavailable with the device let go at once, so
// the holder plays through the kit's sound and the start-up explains why: a busy device, one that is not there or
// takes no 16-bit samples, or any other refusal (a period the device refuses).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "VirtualEngineFixture.h"
#include "platform/audio/virtual/AudioTestSeams.h"
#include "soundManagement/CSoundInterfaceHolder.h"
#include "soundManagement/wasapiLib/CWaveData.h"

namespace {

using soundManagement::CSoundInterfaceHolder;
using soundManagement::CWasapiInterface;
using soundManagement::CWaveData;

std::vector<std::string> callNames(const std::vector<VirtualAudioCallRecord>& calls) {
  std::vector<std::string> names;
  for (const VirtualAudioCallRecord& call : calls) names.push_back(virtualAudioCallName(call.call));
  return names;
}

const VirtualAudioCallRecord& firstCall(const std::vector<VirtualAudioCallRecord>& calls, VirtualAudioCall wanted) {
  for (const VirtualAudioCallRecord& call : calls) {
    if (call.call == wanted) return call;
  }
  throw std::runtime_error("call not made");
}

struct FormatCase {
  const char* name;
  VirtualAudioConfig device;
  std::size_t formatBytes;
  WORD tag;
};

class EngineSetUp : public VirtualEngineFixture {};

TEST_F(EngineSetUp, OpensTheDeviceExclusivelyInSixteenBitPcmWithATenMillisecondPeriod) {
  const FormatCase cases[] = {
      {"stereo extensible 48000", {48000, 2, 0x3, true, 0}, 40, WAVE_FORMAT_EXTENSIBLE},
      {"mono extensible 44100", {44100, 1, 0x4, true, 0}, 40, WAVE_FORMAT_EXTENSIBLE},
      {"stereo plain 48000", {48000, 2, 0x3, false, 0}, 18, WAVE_FORMAT_PCM},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    startEngine(c.device);
    EXPECT_TRUE(fInterface->isAvailable());
    EXPECT_GT(fDevice->openStreamObjects(), 0) << "the engine keeps its stream";
    const std::vector<VirtualAudioCallRecord> calls = fDevice->calls();
    EXPECT_EQ(callNames(calls),
              (std::vector<std::string>{"CoInitializeEx", "CreateEventExA", "CoCreateInstance",
                                        "GetDefaultAudioEndpoint", "Activate", "GetMixFormat", "IsFormatSupported",
                                        "Initialize", "GetBufferSize", "SetEventHandle", "GetService", "GetService",
                                        "GetFrequency"}));
    EXPECT_EQ(firstCall(calls, VirtualAudioCall::CreateEventExA).arguments, "0, 1048578");
    EXPECT_EQ(firstCall(calls, VirtualAudioCall::GetDefaultAudioEndpoint).arguments, "0, 1");
    const VirtualAudioCallRecord& initialize = firstCall(calls, VirtualAudioCall::Initialize);
    EXPECT_EQ(initialize.arguments, "1, 0xc0000, 100000, 100000");
    EXPECT_EQ(firstCall(calls, VirtualAudioCall::IsFormatSupported).format, initialize.format);
    EXPECT_EQ(firstCall(calls, VirtualAudioCall::GetService).arguments, "IID_IAudioRenderClient");
    EXPECT_EQ(calls[calls.size() - 2].arguments, "IID_IAudioClock");

    ASSERT_EQ(initialize.format.size(), c.formatBytes);
    WAVEFORMATEXTENSIBLE format{};
    std::memcpy(&format, initialize.format.data(), initialize.format.size());
    EXPECT_EQ(format.Format.wFormatTag, c.tag);
    EXPECT_EQ(format.Format.nChannels, c.device.channels);
    EXPECT_EQ(format.Format.nSamplesPerSec, c.device.rate);
    EXPECT_EQ(format.Format.wBitsPerSample, 16);
    EXPECT_EQ(format.Format.nBlockAlign, 2 * c.device.channels);
    EXPECT_EQ(format.Format.nAvgBytesPerSec, 2u * c.device.channels * c.device.rate);
    if (c.tag == WAVE_FORMAT_EXTENSIBLE) {
      EXPECT_EQ(format.Format.cbSize, 22);
      EXPECT_EQ(format.Samples.wValidBitsPerSample, 16);
      EXPECT_EQ(format.dwChannelMask, c.device.channelMask);
      EXPECT_EQ(format.SubFormat, KSDATAFORMAT_SUBTYPE_PCM);
    } else {
      EXPECT_EQ(format.Format.cbSize, 0);
    }
  }
}

// Until the first music, the play buffer is 50 ms of a full-scale 1440 Hz sine on every channel.
TEST_F(EngineSetUp, ThePlayBufferHoldsTheTestToneUntilTheFirstMusic) {
  startEngine();
  CWaveData record;
  ASSERT_TRUE(fEngine->get_output_wave_data(record));
  EXPECT_EQ(record.fChannels, 2);
  EXPECT_EQ(record.fSamplesPerSec, 48000u);
  ASSERT_EQ(record.fLeft.size(), 2400u);
  EXPECT_EQ(record.fLeft[0], 0);
  EXPECT_EQ(record.fRight[0], 0);
  const auto second = static_cast<std::int16_t>(std::trunc(std::sin(9047.786842338604 / 48000) * 32767));
  EXPECT_EQ(record.fLeft[1], second);
  EXPECT_EQ(record.fRight[1], second);
}

constexpr int kBusy = CSoundInterfaceHolder::kExclusiveOutputUnavailable;
constexpr int kUnusable = CSoundInterfaceHolder::kDeviceNotFoundOrUnsupported;
constexpr int kRefused = CSoundInterfaceHolder::kDeviceSetUpRefused;

struct RefusalCase {
  const char* name;
  VirtualAudioCall call;
  HRESULT result;
  bool errorKept;  // refusals before the guarded set-up keep no error
  int explanation;
  int occurrence = 1;
};

std::string hex(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(result));
  return text;
}

TEST_F(EngineSetUp, ARefusalAtAnyStepLeavesTheEngineUnavailableAndTheHolderFallsBack) {
  const RefusalCase cases[] = {
      {"apartment", VirtualAudioCall::CoInitializeEx, E_OUTOFMEMORY, false, kRefused},
      {"event", VirtualAudioCall::CreateEventExA, E_OUTOFMEMORY, false, kRefused},
      {"enumerator", VirtualAudioCall::CoCreateInstance, E_NOINTERFACE, true, kRefused},
      {"no card", VirtualAudioCall::GetDefaultAudioEndpoint, E_NOTFOUND, true, kUnusable},
      {"no such device", VirtualAudioCall::Activate, E_NOTFOUND, true, kUnusable},
      {"busy at activation", VirtualAudioCall::Activate, AUDCLNT_E_DEVICE_IN_USE, true, kBusy},
      {"no 16-bit samples", VirtualAudioCall::GetMixFormat, AUDCLNT_E_UNSUPPORTED_FORMAT, true, kUnusable},
      {"format", VirtualAudioCall::IsFormatSupported, AUDCLNT_E_UNSUPPORTED_FORMAT, true, kUnusable},
      {"busy at initialisation", VirtualAudioCall::Initialize, AUDCLNT_E_DEVICE_IN_USE, true, kBusy},
      {"a period the device refuses", VirtualAudioCall::Initialize, AUDCLNT_E_INVALID_DEVICE_PERIOD, true, kRefused},
      {"period", VirtualAudioCall::GetBufferSize, AUDCLNT_E_NOT_INITIALIZED, true, kRefused},
      {"event handle", VirtualAudioCall::SetEventHandle, E_INVALIDARG, true, kRefused},
      {"render client", VirtualAudioCall::GetService, E_NOINTERFACE, true, kRefused},
      {"clock", VirtualAudioCall::GetService, E_NOINTERFACE, true, kRefused, 2},
      {"clock frequency", VirtualAudioCall::GetFrequency, E_POINTER, true, kRefused},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    fDevice = std::make_shared<VirtualAudioDevice>();
    fDevice->inject(c.call, c.occurrence, c.result);
    AudioTestUseVirtualDevice(fDevice);
    fEngine.reset(new soundManagement::wasapiLib::CWasapi());
    EXPECT_FALSE(fEngine->available);
    ASSERT_EQ(fEngine->last_error != nullptr, c.errorKept);
    if (c.errorKept) {
      EXPECT_EQ(fEngine->last_error->code(), c.result);
      EXPECT_STREQ(fEngine->last_error->what(), "HRESULT ERROR");
      EXPECT_FALSE(fEngine->last_error->message().empty());
      EXPECT_NE(log().find("exclusive sound output unavailable: " + hex(c.result)), std::string::npos);
    }
    EXPECT_FALSE(fDevice->started());
    EXPECT_EQ(fDevice->openStreamObjects(), 0) << "the device is let go, so that the kit's sound may open it";

    CSoundInterfaceHolder holder = CSoundInterfaceHolder::over(std::make_unique<CWasapiInterface>(fEngine));
    EXPECT_EQ(holder.fUseWasapi, 0);
    int errorNumber = 0;
    EXPECT_FALSE(holder.checkAvailable(errorNumber));
    EXPECT_EQ(errorNumber, c.explanation);
    EXPECT_FALSE(holder.fWasapiInterface->startMusic());
    EXPECT_FALSE(holder.fWasapiInterface->stopMusic());
  }
  EXPECT_NE(log().find("wasapi win32_error_exception2\n"), std::string::npos);
}

TEST_F(EngineSetUp, ADeviceHeldByAnotherProgramIsRefusedAndAFreeOneIsChosen) {
  fDevice = std::make_shared<VirtualAudioDevice>();
  fDevice->setHeldByAnotherProgram(true);
  AudioTestUseVirtualDevice(fDevice);
  fEngine.reset(new soundManagement::wasapiLib::CWasapi());
  ASSERT_NE(fEngine->last_error, nullptr);
  EXPECT_EQ(fEngine->last_error->code(), AUDCLNT_E_DEVICE_IN_USE);
  CSoundInterfaceHolder busy = CSoundInterfaceHolder::over(std::make_unique<CWasapiInterface>(fEngine));
  EXPECT_EQ(busy.fUseWasapi, 0);
  int busyNumber = 0;
  EXPECT_FALSE(busy.checkAvailable(busyNumber));
  EXPECT_EQ(busyNumber, CSoundInterfaceHolder::kExclusiveOutputUnavailable);

  startEngine();
  CSoundInterfaceHolder free = CSoundInterfaceHolder::over(std::make_unique<CWasapiInterface>(fEngine));
  EXPECT_EQ(free.fUseWasapi, 1);
  int errorNumber = -1;
  EXPECT_TRUE(free.checkAvailable(errorNumber));
  EXPECT_EQ(errorNumber, -1);
}

bool machineHasSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos;
}

TEST_F(EngineSetUp, WithoutASoundCardTheRealDeviceIsNotFoundAndTheStartUpSaysSo) {
  if (machineHasSoundCard()) {
    GTEST_SKIP() << "this machine has a sound card";
  }
  AudioTestUseVirtualDevice(nullptr);
  fEngine.reset(new soundManagement::wasapiLib::CWasapi());
  EXPECT_FALSE(fEngine->available);
  ASSERT_NE(fEngine->last_error, nullptr);
  EXPECT_EQ(fEngine->last_error->code(), E_NOTFOUND);
  CSoundInterfaceHolder holder = CSoundInterfaceHolder::over(std::make_unique<CWasapiInterface>(fEngine));
  EXPECT_EQ(holder.fUseWasapi, 0);
  int errorNumber = 0;
  EXPECT_FALSE(holder.checkAvailable(errorNumber));
  EXPECT_EQ(errorNumber, CSoundInterfaceHolder::kDeviceNotFoundOrUnsupported);
  EXPECT_NE(log().find("[90] end wasapi constructor\n"), std::string::npos);
}

}  // namespace
