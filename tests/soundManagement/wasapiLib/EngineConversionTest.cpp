// Sounds are converted to the device format once, when loaded: band-limited to the device rate (sample for sample at
// its own rate), halved, device channel 0 from the left list and every other channel from the right list; silence in
// the device format; sound ids handed out and reused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "VirtualEngineFixture.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "platform/resample/RateConverter.h"
#include "soundManagement/wasapiLib/CWaveData.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"
#include "support/ToneSpectrum.h"

namespace {

using soundManagement::CWaveData;
using soundManagement::g_soundBufferList;
using soundManagement::PcmWaveFormat;

constexpr double kToneAmplitude = 20000.0;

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

std::vector<std::int16_t> toneList(double hz, std::uint32_t rate, std::size_t frames) {
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(kToneAmplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
  }
  return samples;
}

std::vector<double> deviceChannel(const std::vector<std::int16_t>& out, std::size_t channel, std::size_t from,
                                  std::size_t frames) {
  std::vector<double> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) samples[i] = out[2 * (from + i) + channel];
  return samples;
}

// A 44.1 kHz sound on the 48 kHz device: as many frames as its length takes, each the sound at its time, halved,
// and nothing but the sound's own tones (holding the last source frame would add others at -33 dBc for 1 kHz and
// -11 dBc for 10 kHz).
TEST_F(EngineConversion, ConvertsToTheDeviceRateBandLimitedOnTimeAndHalved) {
  startEngine();
  const auto source = record(44100, toneList(997.0, 44100, 88200), toneList(9973.0, 44100, 88200));
  std::vector<std::int16_t> out;
  ASSERT_TRUE(fEngine->create_wave_data(*source, out));
  ASSERT_EQ(out.size(), 192000u);
  constexpr std::size_t kMeasured = 65536;
  const double hz[] = {997.0, 9973.0};
  for (std::size_t channel = 0; channel < 2; ++channel) {
    SCOPED_TRACE(hz[channel]);
    const std::vector<double> heard = deviceChannel(out, channel, 16384, kMeasured);
    const ToneSpectrum spectrum(heard);
    EXPECT_LT(spectrum.worstOtherDbc(), -90.0);
    EXPECT_NEAR(spectrum.toneDb(), 20.0 * std::log10(kToneAmplitude / 2), 0.05);
    for (std::size_t i = 0; i < heard.size(); i += 97) {
      const double at = static_cast<double>(16384 + i) / 48000.0;
      EXPECT_NEAR(heard[i], kToneAmplitude / 2 * std::sin(2.0 * std::numbers::pi * hz[channel] * at), 2.0) << i;
    }
  }
}

// A long sound is converted in parts on several threads: frame for frame what one converter makes of it whole.
TEST_F(EngineConversion, ALongSoundConvertedInPartsIsTheSoundConvertedWhole) {
  startEngine();
  constexpr std::size_t kFrames = 30 * 44100;
  std::vector<std::int16_t> left(kFrames);
  std::vector<std::int16_t> right(kFrames);
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < kFrames; ++i) {
    noise = noise * 1103515245u + 12345u;
    left[i] = static_cast<std::int16_t>(noise >> 16);
    right[i] = static_cast<std::int16_t>(noise >> 8);
  }
  std::vector<std::int16_t> out;
  ASSERT_TRUE(fEngine->create_wave_data(*record(44100, left, right), out));

  resample::RateConverter whole(44100, 48000, 2);
  std::vector<float> input(2 * kFrames);
  for (std::size_t i = 0; i < kFrames; ++i) {
    input[2 * i] = left[i];
    input[2 * i + 1] = right[i];
  }
  std::vector<float> converted(out.size());
  const std::size_t written = whole.process(input, converted).framesWritten;
  whole.flush(std::span(converted).subspan(2 * written));
  std::vector<std::int16_t> expected(converted.size());
  std::transform(converted.begin(), converted.end(), expected.begin(), [](float value) {
    return static_cast<std::int16_t>(std::clamp<long>(std::lround(value * 0.5f), -32768, 32767));
  });
  EXPECT_TRUE(out == expected);
}

// Every block of a long conversion looks at the window first: a close ends the load at once, and makes no silence.
TEST_F(EngineConversion, AClosedWindowEndsAConversion) {
  startEngine();
  for (const std::uint32_t rate : {48000u, 44100u}) {
    SCOPED_TRACE(rate);
    const auto source = record(rate, std::vector<std::int16_t>(rate * 60), std::vector<std::int16_t>(rate * 60));
    KitTestCloseWindow();
    std::vector<std::int16_t> out;
    EXPECT_FALSE(fEngine->create_wave_data(*source, out));
    KitTestReopenWindow();
    EXPECT_NE(log().find("create_wave_data stopped: the window was closed\n"), std::string::npos);
  }
  // Nor are minutes of silence built for a play that ends.
  KitTestCloseWindow();
  EXPECT_EQ(fInterface->createNoSoundId(400000), -1);
  KitTestReopenWindow();
  EXPECT_NE(log().find("the window was closed: no silence is made\n"), std::string::npos);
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
  const std::vector<std::int16_t> left = ramp(4800);
  const std::vector<std::int16_t> right = ramp(4800, 5);
  file.setStereo(left, right, PcmWaveFormat{.samplesPerSec = 48000, .bitsPerSample = 16});
  ASSERT_TRUE(file.save("tone.wav"));
  const int id = fInterface->loadSound("tone.wav");
  ASSERT_GE(id, 0);
  const std::vector<std::int16_t>& buffer = g_soundBufferList[static_cast<std::size_t>(id)];
  ASSERT_EQ(buffer.size(), 9600u);
  for (const std::size_t frame : {0, 1, 4799}) {
    EXPECT_EQ(buffer[2 * frame], left[frame] / 2);
    EXPECT_EQ(buffer[2 * frame + 1], right[frame] / 2);
  }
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
