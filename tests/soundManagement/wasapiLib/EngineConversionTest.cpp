// Sounds are converted to the device format once, when loaded: sample-and-hold to the device rate, halved, device
// channel 0 from the left list and every other channel from the right list; silence in the device format; sound
// ids handed out and reused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VirtualEngineFixture.h"
#include "soundManagement/wasapiLib/CWaveData.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"

namespace {

using soundManagement::CWaveData;
using soundManagement::g_soundBufferList;
using soundManagement::PcmWaveFormat;

class EngineConversion : public VirtualEngineFixture {
 protected:
  static std::unique_ptr<CWaveData> record(std::uint32_t rate, std::vector<std::int16_t> left,
                                           std::vector<std::int16_t> right) {
    auto data = std::make_unique<CWaveData>();
    data->fSamplesPerSec = rate;
    data->fLeft = std::move(left);
    data->fRight = std::move(right);
    return data;
  }
};

TEST_F(EngineConversion, ResamplesByHoldingTheLastSourceFrameAndHalves) {
  startEngine();
  std::vector<std::int16_t> left(44100);
  std::vector<std::int16_t> right(44100);
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<std::int16_t>(i % 2 == 0 ? -3 : 1000 + static_cast<int>(i % 9000));
    right[i] = static_cast<std::int16_t>(-left[i]);
  }
  const auto source = record(44100, left, right);
  std::vector<std::int16_t> out;
  ASSERT_TRUE(fEngine->create_wave_data(*source, out));
  ASSERT_EQ(out.size(), 96000u);
  struct Frame {
    std::size_t device;
    std::size_t source;
  };
  // Device frame f holds source frame trunc(f × 44100 / 48000).
  for (const Frame frame : {Frame{0, 0}, Frame{1, 0}, Frame{12, 11}, Frame{13, 11}, Frame{47999, 44099}}) {
    SCOPED_TRACE(frame.device);
    EXPECT_EQ(out[2 * frame.device], left[frame.source] / 2);
    EXPECT_EQ(out[2 * frame.device + 1], right[frame.source] / 2);
  }
  EXPECT_EQ(out[0], -1) << "-3 halves toward zero";
  EXPECT_EQ(out[1], 1);
}

struct ChannelCase {
  const char* name;
  VirtualAudioConfig device;
  std::vector<std::int16_t> expected;  // from left {10, -20, 30}, right {-7, 8, -9} at the device's rate
};

TEST_F(EngineConversion, DeviceChannelZeroTakesTheLeftListAndEveryOtherChannelTheRight) {
  const ChannelCase cases[] = {
      {"stereo", {48000, 2, 0x3, true, 0}, {5, -3, -10, 4, 15, -4}},
      {"mono", {48000, 1, 0x4, true, 0}, {5, -10, 15}},
      {"four channels", {48000, 4, 0xF, true, 0}, {5, -3, -3, -3, -10, 4, 4, 4, 15, -4, -4, -4}},
  };
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.name);
    startEngine(c.device);
    std::vector<std::int16_t> out;
    ASSERT_TRUE(fEngine->create_wave_data(*record(48000, {10, -20, 30}, {-7, 8, -9}), out));
    // Three frames ask for an odd sample count on a mono device: it is raised to whole frames.
    std::vector<std::int16_t> expected = c.expected;
    if (c.device.channels == 1) expected.push_back(15);
    EXPECT_EQ(out, expected);
  }
}

TEST_F(EngineConversion, RecordsThatCannotBeConvertedAreRefusedWithTheirLogLines) {
  startEngine();
  std::vector<std::int16_t> out{1, 2};
  EXPECT_FALSE(fEngine->create_wave_data(*record(0, {1, 2}, {1, 2}), out));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(log().find("create_wave_data error samples_per_sec == 0\n"), std::string::npos);

  EXPECT_TRUE(fEngine->create_wave_data(*record(48000, {}, {}), out));
  EXPECT_TRUE(out.empty());

  EXPECT_FALSE(fEngine->create_wave_data(*record(48000, {1, 2, 3}, {1}), out));
  EXPECT_NE(log().find("sound buffer create error 2,1,6 ,1, 3,1\n"), std::string::npos);

  EXPECT_FALSE(fEngine->create_wave_data(*record(1, std::vector<std::int16_t>(4000), std::vector<std::int16_t>(4000)), out))
      << "4000 s of device audio is longer than the engine keeps: refused, not allocated";
  // At 1 Hz, 100000 frames ask for 9.6 billion device samples: more than the log line's number holds.
  EXPECT_FALSE(
      fEngine->create_wave_data(*record(1, std::vector<std::int16_t>(100000), std::vector<std::int16_t>(100000)), out));
  EXPECT_NE(log().find("create_wave_data error buffer reserve request = 2147483647 capacity = "), std::string::npos)
      << log();
}

TEST_F(EngineConversion, ALoadedFileIsStoredInTheDeviceFormat) {
  startEngine();
  CWaveData file;
  const std::vector<std::int16_t> left = ramp(4410);
  const std::vector<std::int16_t> right = ramp(4410, 5);
  file.setStereo(left, right, PcmWaveFormat{.samplesPerSec = 44100, .bitsPerSample = 16});
  ASSERT_TRUE(file.save("tone.wav"));
  const int id = fInterface->loadSound("tone.wav");
  ASSERT_GE(id, 0);
  const std::vector<std::int16_t>& buffer = g_soundBufferList[static_cast<std::size_t>(id)];
  ASSERT_EQ(buffer.size(), 9600u);
  EXPECT_EQ(buffer[2 * 4799], left[4799 * 44100 / 48000] / 2);
  EXPECT_EQ(buffer[2 * 4799 + 1], right[4799 * 44100 / 48000] / 2);
  EXPECT_EQ(fInterface->loadSound("missing.wav"), -1);
  EXPECT_NE(log().find("Failed to read soundFile missing.wav\n"), std::string::npos);
}

TEST_F(EngineConversion, SilenceFillsItsLengthInTheDeviceFormat) {
  startEngine();
  const int id = fInterface->createNoSoundId(400000);
  ASSERT_GE(id, 0);
  const std::vector<std::int16_t>& silence = g_soundBufferList[static_cast<std::size_t>(id)];
  EXPECT_EQ(silence.size(), 400u * 48000 * 2);
  EXPECT_EQ(std::count(silence.begin(), silence.end(), 0), static_cast<long>(silence.size()));
  EXPECT_TRUE(fInterface->deleteSound(id));
  EXPECT_EQ(fInterface->createNoSoundId(4000000000u), -1) << "longer than the engine keeps";
}

TEST_F(EngineConversion, FreedIdsAreReusedMostRecentFirstAndFreedOnce) {
  startEngine();
  const int first = fInterface->createNoSoundId(20);
  const int second = fInterface->createNoSoundId(20);
  ASSERT_NE(first, second);
  EXPECT_TRUE(fInterface->deleteSound(first));
  EXPECT_TRUE(fInterface->deleteSound(first));
  EXPECT_TRUE(fInterface->deleteSound(second));
  EXPECT_EQ(fInterface->createNoSoundId(20), second);
  EXPECT_EQ(fInterface->createNoSoundId(20), first);
  const int appended = fInterface->createNoSoundId(20);
  EXPECT_EQ(appended, static_cast<int>(g_soundBufferList.size() - 1));
  for (const int rejected : {-1, static_cast<int>(g_soundBufferList.size())}) {
    EXPECT_FALSE(fInterface->deleteSound(rejected));
    EXPECT_FALSE(fInterface->playSound(rejected));
    EXPECT_NE(log().find("soundId exceed list size or soundId < 0. soundId:" + std::to_string(rejected) + "\n"),
              std::string::npos);
  }
}

}  // namespace
