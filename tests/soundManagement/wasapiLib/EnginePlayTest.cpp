// Playing on the virtual device: the music reaches the device sample for sample, effects are mixed from the next
// period with saturation, a looping music restarts (read a period at a time, never copied whole on the render
// thread), a stop ends the music within a period and the next one starts cleanly, the recording is what the device
// received, refusals and a silent device end things promptly, and after an underrun (a render thread held up by the
// machine for twice the silence limit included) the music and the effects are back on the device's clock. A mixing
// thread held in the middle of its handover holds up no period; effects beyond what may wait at once are dropped and
// logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "VirtualEngineFixture.h"
#include "platform/kit/KitInput.h"
#include "soundManagement/wasapiLib/CWasapi.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"
#include "support/ScopedWorkingFolder.h"

namespace {

using soundManagement::g_soundBufferList;
using soundManagement::wasapiLib::CWasapi;

std::vector<std::int16_t> slice(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
  from = std::min(from, samples.size());
  return {samples.begin() + static_cast<long>(from),
          samples.begin() + static_cast<long>(std::min(samples.size(), from + count))};
}

std::vector<std::int16_t> paddedToPeriods(std::vector<std::int16_t> samples, std::size_t period) {
  samples.resize((samples.size() + period - 1) / period * period, 0);
  return samples;
}

int countCalls(const std::vector<VirtualAudioCallRecord>& calls, VirtualAudioCall wanted) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.call == wanted; }));
}

std::vector<std::int16_t> alternating(std::size_t samples, std::int16_t value) {
  std::vector<std::int16_t> values(samples);
  for (std::size_t i = 0; i < samples; ++i) values[i] = static_cast<std::int16_t>(i % 2 == 0 ? value : -value);
  return values;
}

class EnginePlay : public VirtualEngineFixture {};

// While it lives, every mix stops in the middle of its handover until released (at most a minute: a hang guard).
class HeldMixes {
 public:
  HeldMixes() {
    fHolding = false;
    fReleased = false;
    CWasapi::set_mix_probe(hold);
  }
  ~HeldMixes() {
    release();
    CWasapi::set_mix_probe(nullptr);
  }
  HeldMixes(const HeldMixes&) = delete;
  HeldMixes& operator=(const HeldMixes&) = delete;

  static bool holding() { return fHolding; }
  static void release() { fReleased = true; }

 private:
  static void hold() {
    fHolding = true;
    for (int wait = 0; wait < 60000 && !fReleased; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  static inline std::atomic<bool> fHolding{false};
  static inline std::atomic<bool> fReleased{false};
};

TEST_F(EnginePlay, AMusicReachesTheDeviceSampleForSample) {
  startEngine();
  const std::vector<std::int16_t> music = ramp(5 * kPeriod + 100);
  startMusic(storeSound(music));
  EXPECT_FALSE(fEngine->armed) << "armed only until the lead-in ends";
  EXPECT_EQ(stepUntilStopped(), 4);

  EXPECT_EQ(fDevice->received(), paddedToPeriods(music, kPeriod)) << "the last period is filled with silence";
  EXPECT_EQ(fDevice->played(), slice(music, 0, 4 * kPeriod)) << "Stop drops the two queued periods";
  EXPECT_EQ(fDevice->underruns(), 0);
  EXPECT_TRUE(fDevice->protocolErrors().empty());
  const auto calls = fDevice->calls();
  EXPECT_EQ(countCalls(calls, VirtualAudioCall::Start), 1);
  EXPECT_EQ(countCalls(calls, VirtualAudioCall::Stop), 1);
  EXPECT_TRUE(fEngine->playing) << "a music that ran to its end stays playing until stopMusic";
  EXPECT_TRUE(fEngine->started);
  EXPECT_TRUE(fInterface->stopMusic());
  EXPECT_FALSE(fEngine->playing);
}

TEST_F(EnginePlay, AnEffectIsMixedFromTheNextPeriodAndSaturates) {
  startEngine();
  const std::vector<std::int16_t> music = alternating(8 * kPeriod, 20000);
  const int effect = storeSound(alternating(kPeriod + kPeriod / 2, 20000));
  startMusic(storeSound(music));
  step();
  step();
  ASSERT_EQ(fDevice->received().size(), 4 * kPeriod) << "two periods played, two queued";
  EXPECT_TRUE(fInterface->playSound(effect));
  stepUntilStopped();

  std::vector<std::int16_t> expected = music;
  for (std::size_t i = 4 * kPeriod; i < 4 * kPeriod + kPeriod + kPeriod / 2; ++i) {
    expected[i] = static_cast<std::int16_t>(i % 2 == 0 ? 32767 : -32768);
  }
  EXPECT_EQ(fDevice->received(), expected);
}

TEST_F(EnginePlay, AnEffectNearTheEndOfTheMusicIsCutThere) {
  startEngine();
  const std::vector<std::int16_t> music = ramp(2 * kPeriod + 5);
  startMusic(storeSound(music));
  ASSERT_EQ(fDevice->received().size(), 2 * kPeriod);
  EXPECT_TRUE(fInterface->playSound(storeSound(std::vector<std::int16_t>(100, 1))));
  stepUntilStopped();

  std::vector<std::int16_t> expected = paddedToPeriods(music, kPeriod);
  for (std::size_t i = 2 * kPeriod; i < music.size(); ++i) expected[i] = static_cast<std::int16_t>(expected[i] + 1);
  EXPECT_EQ(fDevice->received(), expected) << "only the effect's first 5 samples, the rest of the period silent";
}

TEST_F(EnginePlay, ALoopingMusicRestartsAtThePeriodAfterItsEndWithoutEarlierEffects) {
  startEngine();
  const std::vector<std::int16_t> music = ramp(2 * kPeriod + 300);
  const int effect = storeSound(std::vector<std::int16_t>(100, 1000));
  startMusic(storeSound(music), true);
  ASSERT_TRUE(fInterface->playSound(effect));
  for (int tick = 0; tick < 7; ++tick) {
    ASSERT_EQ(step(), VirtualRendererState::Waiting);
  }
  fInterface->stopMusic();
  EXPECT_EQ(step(), VirtualRendererState::Stopped) << "a stop ends the music within a period";

  std::vector<std::int16_t> pass = paddedToPeriods(music, kPeriod);
  std::vector<std::int16_t> expected = pass;
  for (std::size_t i = 2 * kPeriod; i < 2 * kPeriod + 100; ++i) expected[i] = static_cast<std::int16_t>(expected[i] + 1000);
  for (int again = 0; again < 3; ++again) expected.insert(expected.end(), pass.begin(), pass.end());
  expected.resize(10 * kPeriod);  // 2 before the ticks, 7 ticks, 1 after the stop
  EXPECT_EQ(fDevice->received(), expected);
  EXPECT_TRUE(fDevice->protocolErrors().empty());
}

// The music is read as each period falls due, not copied whole on the render thread at the end of a round: a change
// to the stored music made after the restart is heard. (Only the test changes a music while it plays, to see when
// the render thread reads it.)
TEST_F(EnginePlay, AfterALoopRestartTheMusicIsReadAPeriodAtATime) {
  startEngine();
  const int music = storeSound(ramp(4 * kPeriod));
  startMusic(music, true);
  for (int tick = 0; tick < 3; ++tick) step();  // the first round's last two periods, the second round's first
  std::vector<std::int16_t>& stored = g_soundBufferList[static_cast<std::size_t>(music)];
  std::fill(stored.begin() + 3 * kPeriod, stored.end(), std::int16_t{7});
  for (int tick = 0; tick < 3; ++tick) step();

  const std::vector<std::int16_t> received = fDevice->received();
  ASSERT_EQ(received.size(), 8 * kPeriod);
  EXPECT_EQ(slice(received, 7 * kPeriod, kPeriod), std::vector<std::int16_t>(kPeriod, 7));
}

// A mixing thread held up in the middle of handing its sound over (preempted at the worst moment, say) holds up no
// period of the render thread; the sound is heard from the first period after it was handed over.
TEST_F(EnginePlay, AMixHeldInTheMiddleOfItsHandoverHoldsUpNoPeriod) {
  startEngine();
  const std::vector<std::int16_t> music = ramp(20 * kPeriod);
  const int effect = storeSound(std::vector<std::int16_t>(kPeriod, 1000));
  startMusic(storeSound(music));
  std::thread mixer;
  {
    const HeldMixes held;
    mixer = std::thread([&] { fInterface->playSound(effect); });
    ASSERT_TRUE(eventually([] { return HeldMixes::holding(); }));
    EXPECT_EQ(step(), VirtualRendererState::Waiting) << "the period is rendered while the mix is held";
    EXPECT_EQ(step(), VirtualRendererState::Waiting);
  }
  mixer.join();
  stepUntilStopped();

  std::vector<std::int16_t> expected = music;
  for (std::size_t i = 4 * kPeriod; i < 5 * kPeriod; ++i) expected[i] = static_cast<std::int16_t>(expected[i] + 1000);
  EXPECT_EQ(fDevice->received(), expected);
}

// A mix held across the end of its music and the start of the next hands its sound over too late: the next music's
// render thread lets it go unread (its sound may have been freed in between) and plays on without it.
TEST_F(EnginePlay, ASoundHandedOverForAnEarlierMusicIsNeverPlayed) {
  startEngine();
  const int effect = storeSound(std::vector<std::int16_t>(kPeriod, 1000));
  const std::vector<std::int16_t> next = ramp(6 * kPeriod, 5);
  startMusic(storeSound(ramp(20 * kPeriod)));
  std::thread mixer;
  {
    const HeldMixes held;
    mixer = std::thread([&] { fInterface->playSound(effect); });
    ASSERT_TRUE(eventually([] { return HeldMixes::holding(); }));
    endMusic();
    startMusic(storeSound(next));
    step();
  }
  mixer.join();
  const std::size_t before = fDevice->received().size() - 3 * kPeriod;
  stepUntilStopped();
  EXPECT_EQ(slice(fDevice->received(), before, next.size()), next);
}

// The effects handed over before the render thread takes any (at the start gate) fill the queue; more are dropped,
// and the logging thread says how many. Those taken all sound, from the music's first sample.
TEST_F(EnginePlay, EffectsBeyondWhatMayWaitAtOnceAreDroppedAndLogged) {
  startEngine();
  const std::vector<std::int16_t> music = ramp(4 * kPeriod);
  const std::vector<std::int16_t> effect(kPeriod, 1);
  ASSERT_TRUE(fInterface->prepareMusic(storeSound(music), false));
  std::size_t handedOver = 0;
  for (std::size_t play = 0; play < CWasapi::kWaitingEffects + 5; ++play) {
    handedOver += fEngine->mix(effect) ? 1 : 0;
  }
  EXPECT_EQ(handedOver, CWasapi::kWaitingEffects);
  ASSERT_TRUE(fInterface->startMusic());
  ASSERT_TRUE(fDevice->awaitRendererWaiting());
  stepUntilStopped();

  std::vector<std::int16_t> expected = music;
  for (std::size_t i = 0; i < kPeriod; ++i) {
    expected[i] = static_cast<std::int16_t>(expected[i] + static_cast<int>(CWasapi::kWaitingEffects));
  }
  EXPECT_EQ(fDevice->received(), expected);
  EXPECT_TRUE(eventually([this] {
    return log().find("sound: 5 effects dropped: more were played at once than the engine mixes\n") !=
           std::string::npos;
  })) << log();
  EXPECT_FALSE(fEngine->mix(effect)) << "the music has ended: nothing would play it";
}

TEST_F(EnginePlay, AStoppedMusicEndsWithinAPeriodAndTheNextStartsCleanly) {
  startEngine();
  const std::vector<std::int16_t> first = ramp(20 * kPeriod);
  const std::vector<std::int16_t> second = ramp(3 * kPeriod + 10, 11);
  startMusic(storeSound(first));
  step();
  step();
  step();
  fInterface->stopMusic();
  EXPECT_EQ(step(), VirtualRendererState::Stopped);
  startMusic(storeSound(second));
  stepUntilStopped();

  std::vector<std::int16_t> expected = slice(first, 0, 6 * kPeriod);
  const std::vector<std::int16_t> tail = paddedToPeriods(second, kPeriod);
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(fDevice->received(), expected);
  EXPECT_TRUE(fDevice->protocolErrors().empty()) << "each start is primed again";
  EXPECT_EQ(countCalls(fDevice->calls(), VirtualAudioCall::Start), 2);
}

struct RecordingCase {
  const char* name;
  VirtualAudioConfig device;
  std::size_t musicPeriods;
  int stepsBeforeStop;  // 0: the music runs to its end
};

// The recording is the play buffer, effects included, as far as the device received it: the whole music when it ran
// to its end, only what came before the stop when it was stopped (the play ended); then the game's INFO chunk.
TEST_F(EnginePlay, TheRecordingIsWhatTheDeviceReceived) {
  for (const RecordingCase& c : {RecordingCase{"stereo", {48000, 2, 0x3, true, 0}, 4, 0},
                                 RecordingCase{"one channel", {48000, 1, 0x4, true, 0}, 4, 0},
                                 RecordingCase{"stopped after three periods", {48000, 2, 0x3, true, 0}, 40, 3}}) {
    SCOPED_TRACE(c.name);
    startEngine(c.device);
    const std::size_t period = fDevice->periodFrames() * c.device.channels;
    const std::vector<std::int16_t> music = ramp(c.musicPeriods * period + 7 * c.device.channels);
    const int effect = storeSound(std::vector<std::int16_t>(period, 3));
    startMusic(storeSound(music));
    step();
    ASSERT_TRUE(fInterface->playSound(effect));
    if (c.stepsBeforeStop > 0) {
      for (int tick = 1; tick < c.stepsBeforeStop; ++tick) step();
      fInterface->stopMusic();
    }
    stepUntilStopped();
    ASSERT_TRUE(fInterface->saveOutput("out.wav"));

    const std::size_t heard = std::min(music.size(), fDevice->received().size());
    const std::string file = ScopedWorkingFolder::read("out.wav");
    ASSERT_EQ(file.size(), 44 + heard * 2 + 46) << "the header, what was heard, the INFO chunk";
    EXPECT_EQ(static_cast<unsigned char>(file[22]), c.device.channels);
    std::vector<std::int16_t> recorded(heard);
    std::memcpy(recorded.data(), file.data() + 44, heard * 2);
    EXPECT_EQ(recorded, slice(fDevice->received(), 0, heard));
    EXPECT_NE(recorded, slice(music, 0, heard)) << "the effect is in it";
    if (c.stepsBeforeStop > 0) {
      EXPECT_LT(heard, music.size() / 4) << "the rest of the music is not in it";
    }
    endMusic();
  }
}

// A recording asked for right after the stop waits for the render thread's last period: it holds all the device
// received, and the play buffer is never read while the render thread writes it (the thread sanitizer watches).
TEST_F(EnginePlay, ARecordingRightAfterTheStopHoldsTheLastPeriod) {
  constexpr int kTickLimit = 100000;  // a hang guard
  startEngine();
  startMusic(storeSound(ramp(40 * kPeriod)));
  step();
  fInterface->stopMusic();
  std::atomic<bool> saved{false};
  // The device moves on only a while after the recording was asked for, so that a recording that does not wait for
  // the render thread is taken without its last period; each period once the render thread has done all it does for
  // the one before, so that a render thread slow to run (a busy machine) loses nothing.
  std::thread device([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int tick = 0; tick < kTickLimit && !saved; ++tick) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const bool written = fInterface->saveOutput("out.wav");
  saved = true;
  device.join();
  stepUntilStopped();
  ASSERT_TRUE(written);

  const std::vector<std::int16_t> received = fDevice->received();
  const std::string file = ScopedWorkingFolder::read("out.wav");
  ASSERT_EQ(file.size(), 44 + received.size() * 2 + 46) << "the header, what the device received, the INFO chunk";
  std::vector<std::int16_t> recorded(received.size());
  std::memcpy(recorded.data(), file.data() + 44, received.size() * 2);
  EXPECT_EQ(recorded, received);
}

// The render thread is held up (no event) for `ticks` periods of device time while the device plays what it had.
void stall(VirtualAudioDevice& device, int ticks) {
  device.setSignalling(false);
  for (int tick = 0; tick < ticks; ++tick) device.tick();
  device.setSignalling(true);
}

// Each period the device played is the music's period of the same index on the device's clock, or silence where
// the device had nothing; the silent ones are what the device lost.
int lostPeriodsOrOffClock(const std::vector<std::int16_t>& played, const std::vector<std::int16_t>& music,
                          std::size_t period) {
  int lost = 0;
  for (std::size_t at = 0; at < played.size(); at += period) {
    const std::vector<std::int16_t> heard = slice(played, at, period);
    if (std::all_of(heard.begin(), heard.end(), [](std::int16_t sample) { return sample == 0; })) {
      ++lost;
    } else if (heard != slice(music, at, period)) {
      ADD_FAILURE() << "period " << at / period << " is off the clock";
    }
  }
  return lost;
}

struct StallCase {
  const char* name;
  std::vector<int> stalls;  // held-up periods, each after three good ones
  const char* firstLogLine;
  // The machine held the render thread itself up: the periods passed at once, and the render thread found its wait
  // run out before the device signalled again (else it waited through them, on time, for a device that signals
  // again in time).
  bool renderThreadHeldUp = false;
};

TEST_F(EnginePlay, AfterAnUnderrunTheMusicSkipsWhatTheDeviceLostAndStaysOnItsClock) {
  const StallCase cases[] = {
      {"held up for the two queued periods and one more", {3}, "the device lost 960 frames (20.0 ms)"},
      {"held up for nine periods", {9}, "the device lost 3840 frames (80.0 ms)"},
      {"held up twice", {4, 6}, "the device lost 1440 frames (30.0 ms)"},
      // Twice the silence limit: a render thread held up is no sign of a lost device.
      {"the render thread itself held up for a second", {100}, "the device lost 47520 frames (990.0 ms)", true},
  };
  for (const StallCase& c : cases) {
    SCOPED_TRACE(c.name);
    startEngine();
    const std::vector<std::int16_t> music = ramp(160 * kPeriod);
    startMusic(storeSound(music));
    for (const int held : c.stalls) {
      for (int tick = 0; tick < 3; ++tick) ASSERT_EQ(step(), VirtualRendererState::Waiting);
      if (c.renderThreadHeldUp) {
        ASSERT_EQ(fDevice->holdUp(held), VirtualRendererState::Waiting) << log();
      } else {
        stall(*fDevice, held);
      }
      ASSERT_EQ(step(), VirtualRendererState::Waiting);  // the render thread takes up the next period
      ASSERT_EQ(step(), VirtualRendererState::Waiting);
      // That period is the one the device's clock has reached.
      const std::vector<std::int16_t> played = fDevice->played();
      ASSERT_EQ(slice(played, played.size() - kPeriod, kPeriod), slice(music, played.size() - kPeriod, kPeriod));
    }
    stepUntilStopped();

    const std::vector<std::int16_t> played = fDevice->played();
    EXPECT_EQ(lostPeriodsOrOffClock(played, music, kPeriod), fDevice->underruns());
    EXPECT_GT(fDevice->underruns(), 0);
    EXPECT_TRUE(fDevice->protocolErrors().empty());
    EXPECT_NE(log().find(std::string("sound: underrun: ") + c.firstLogLine + "; the music skips them\n"),
              std::string::npos)
        << log();
    // The recording holds what was heard: the lost stretches are silent in it too.
    ASSERT_TRUE(fInterface->saveOutput("out.wav"));
    const std::string file = ScopedWorkingFolder::read("out.wav");
    std::vector<std::int16_t> recorded(played.size());
    ASSERT_GE(file.size(), 44 + played.size() * 2);
    std::memcpy(recorded.data(), file.data() + 44, played.size() * 2);
    EXPECT_EQ(recorded, played);
    endMusic();
  }
}

// An effect played while the render thread is held up starts where the device's clock is, not where the render
// thread stopped: its part the device lost is never heard, the rest is heard at its time.
TEST_F(EnginePlay, AnEffectPlayedWhileTheDeviceLosesFramesStaysOnTheClock) {
  startEngine();
  const std::vector<std::int16_t> music = ramp(40 * kPeriod);
  const int effect = storeSound(std::vector<std::int16_t>(3 * kPeriod, 1000));
  startMusic(storeSound(music));
  for (int tick = 0; tick < 3; ++tick) step();
  stall(*fDevice, 5);  // periods 3 and 4 are played, 5 to 7 lost so far
  ASSERT_TRUE(fInterface->playSound(effect));  // due from period 8 on
  step();  // period 8 is lost as well; the render thread takes up period 9
  stepUntilStopped();

  std::vector<std::int16_t> expected = slice(music, 0, 5 * kPeriod);
  expected.resize(9 * kPeriod, 0);
  for (std::size_t i = 9 * kPeriod; i < 12 * kPeriod; ++i) {
    const bool effectHeard = i < 11 * kPeriod;
    expected.push_back(static_cast<std::int16_t>(music[i] + (effectHeard ? 1000 : 0)));
  }
  EXPECT_EQ(slice(fDevice->played(), 0, expected.size()), expected);
}

TEST_F(EnginePlay, AMusicTheEngineCannotPlayIsRefusedAtOnce) {
  startEngine();
  const int tooShort = storeSound(ramp(2 * kPeriod - 2));
  const int freed = fInterface->createNoSoundId(1000);
  ASSERT_TRUE(fInterface->deleteSound(freed));
  for (const int refused : {-1, static_cast<int>(g_soundBufferList.size()), tooShort, freed}) {
    SCOPED_TRACE(refused);
    const int before = GetNowMilliseconds();
    EXPECT_FALSE(fInterface->prepareMusic(refused, false));
    // Without the render thread's refusal the wait would run its full 200 s of (virtual) clock.
    EXPECT_LT(GetNowMilliseconds() - before, 190000);
  }
  EXPECT_FALSE(fDevice->started());
  startMusic(storeSound(ramp(3 * kPeriod)));
  EXPECT_EQ(stepUntilStopped(), 1);
}

TEST_F(EnginePlay, ADeviceThatStopsSignallingEndsTheMusicAndTheNextStartsCleanly) {
  startEngine();
  startMusic(storeSound(ramp(100 * kPeriod)));
  fDevice->setSignalling(false);
  EXPECT_GE(stepUntilStopped(), 50) << "the engine waits half a second of device time";
  EXPECT_TRUE(eventually([this] { return !fEngine->playing && !fEngine->started; }))
      << "the render thread ends the music as a lost device";
  EXPECT_NE(log().find("Exception: audio play error\n"), std::string::npos);

  fDevice->setSignalling(true);
  const std::size_t before = fDevice->received().size();
  const std::vector<std::int16_t> next = ramp(3 * kPeriod, 3);
  startMusic(storeSound(next));
  stepUntilStopped();
  EXPECT_EQ(slice(fDevice->received(), before, next.size()), next);
  EXPECT_TRUE(fDevice->protocolErrors().empty());
}

TEST_F(EnginePlay, TheInterfaceStopsAndJoinsItsRenderThreadWhenItGoes) {
  startEngine();
  ASSERT_TRUE(fInterface->prepareMusic(storeSound(ramp(10 * kPeriod)), false));
  fInterface.reset();  // at the start gate
  EXPECT_FALSE(fDevice->started());

  startEngine();
  startMusic(storeSound(ramp(10 * kPeriod)));
  auto gone = std::async(std::launch::async, [this] { fInterface.reset(); });
  while (gone.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    fDevice->tick();  // rendering: the thread ends with the next period
  }
  EXPECT_FALSE(fDevice->started());
  EXPECT_TRUE(fDevice->protocolErrors().empty());
}

// Effects keep coming while the music restarts and is replaced by a longer one: the mix never touches a buffer
// being replaced (the address sanitizer watches this test).
TEST_F(EnginePlay, MixingWhileTheMusicBufferIsReplacedIsSafe) {
  startEngine();
  const int effect = storeSound(std::vector<std::int16_t>(kPeriod, 1));
  const int shortLoop = storeSound(ramp(2 * kPeriod + 10));
  const int longer = storeSound(ramp(40 * kPeriod));
  std::atomic<bool> mixing{true};
  std::thread mixer([&] {
    while (mixing) fInterface->playSound(effect);
  });
  startMusic(shortLoop, true);
  for (int tick = 0; tick < 12; ++tick) step();
  endMusic();
  startMusic(longer);
  for (int tick = 0; tick < 5; ++tick) step();
  mixing = false;
  mixer.join();
  EXPECT_TRUE(fDevice->protocolErrors().empty());
}

}  // namespace
