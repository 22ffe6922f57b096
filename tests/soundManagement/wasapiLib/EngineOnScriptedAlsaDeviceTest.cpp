// The engine on the real ALSA stream over a scripted device (ALSA's "null" device set up, the running device's calls
// scripted): through an underrun the notifier finds, one a write meets, a restart the device makes late or whose
// write and start take time, a short write and a descriptor that stays ready without events, the music stays on the
// device's clock (off it for no more than the periods that restart it), every underrun is logged with all the device
// lost and the last sound is silence; a device whose clock runs fast or slow plays the music on without a skip or
// an underrun line; audio threads held up for a second by a loaded machine meet an underrun and the music goes on
// on the clock; a device whose poll fails ends the music with one line, and under the interface is closed before
// the kit's sound opens anything. The threads that feed and wait on the device never log while it runs, nor when the
// system refuses them real-time priority: the logging thread says so.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "VirtualEngineFixture.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/RealTimeScheduling.h"
#include "platform/audio/virtual/AudioTestSeams.h"
#include "platform/audio/virtual/ScriptedAlsaDevice.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "platform/sounddecode/TestTone.h"
#include "soundManagement/SoundKitFixture.h"
#include "soundManagement/CWasapiInterface.h"
#include "soundManagement/wasapiLib/CWasapi.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"
#include "utility/DebugLog.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

using soundManagement::g_wasapiLoopFlag;
using soundManagement::wasapiLib::CWasapi;

constexpr unsigned kRate = 48000;
constexpr unsigned kChannels = 2;
constexpr unsigned kPeriodFrames = 480;
constexpr unsigned kBufferFrames = 960;
constexpr std::size_t kPeriod = kPeriodFrames * kChannels;
constexpr int kPeriodLimit = 1000;  // a hang guard

// Every log entry: the thread that wrote it, and whether the stream ran then.
struct LogEntry {
  std::thread::id thread;
  bool whileRunning;
};

// An audio layer's line, and the thread that wrote it.
struct AudioLine {
  std::string text;
  std::thread::id thread;
};

std::mutex g_entriesMutex;
std::vector<LogEntry> g_entries;
std::vector<AudioLine> g_audioLines;
std::shared_ptr<ScriptedAlsaDevice> g_device;

void recordEntry() {
  const bool running = g_device->running();
  std::lock_guard lock(g_entriesMutex);
  g_entries.push_back({std::this_thread::get_id(), running});
}

// The audio layer's lines go into the log, as in the game.
void writeAudioLine(const char* line) {
  {
    std::lock_guard lock(g_entriesMutex);
    g_audioLines.push_back({line, std::this_thread::get_id()});
  }
  writeDebugLog("%s\n", line);
}

// Samples of the device's time within the music that were silent (lost), that played something other than the
// music at that time (off its clock), and how far off the clock the music was at most (samples).
struct ClockCount {
  std::size_t silent = 0;
  std::size_t offClock = 0;
  std::size_t largestOffset = 0;
};

// The music's samples are all different (a ramp shorter than its period).
ClockCount countAgainstClock(const std::vector<std::int16_t>& timeline, const std::vector<std::int16_t>& music) {
  std::unordered_map<std::int16_t, std::size_t> musicTime;
  for (std::size_t t = 0; t < music.size(); ++t) {
    musicTime[music[t]] = t;
  }
  ClockCount count;
  for (std::size_t t = 0; t < std::min(timeline.size(), music.size()); ++t) {
    if (timeline[t] == 0) {
      ++count.silent;
    } else if (timeline[t] != music[t]) {
      ++count.offClock;
      const auto played = musicTime.find(timeline[t]);
      const std::size_t offset = played == musicTime.end() ? music.size()
                                 : played->second > t  ? played->second - t
                                                       : t - played->second;
      count.largestOffset = std::max(count.largestOffset, offset);
    }
  }
  return count;
}

class EngineOnScriptedAlsaDevice : public SoundKitFixture {
 protected:
  void SetUp() override {
    SoundKitFixture::SetUp();
    fDevice = std::make_shared<ScriptedAlsaDevice>(kRate, kChannels, kPeriodFrames, kBufferFrames);
    g_device = fDevice;
    g_entries.clear();
    g_audioLines.clear();
    AudioTestUseVirtualDevice(nullptr);
    AudioTestScriptAlsaDevice(fDevice);
    SetDefaultAudioDeviceName("null");
    SetAudioLogSink(writeAudioLine);
    setDebugLogObserver(recordEntry);
    fEngine.reset(new CWasapi());
  }

  void TearDown() override {
    g_wasapiLoopFlag = false;
    fEngine.reset();
    SetRealTimeSchedulingRequest(nullptr);
    setDebugLogObserver(nullptr);
    AudioTestScriptAlsaDevice(nullptr);
    SetDefaultAudioDeviceName("");
    g_device.reset();
    SoundKitFixture::TearDown();
  }

  // Plays the music to its end, the device's time moving a period whenever the stream is quiet; before period
  // `faultAt` the fault moves it instead. True when the render loop ended on an error.
  bool play(const std::vector<std::int16_t>& music, int faultAt, const std::function<void()>& fault) {
    return play(music, [&](int period) {
      if (period == faultAt) {
        fault();
      } else {
        fDevice->advance(kPeriodFrames);
      }
    });
  }

  // Plays the music until it ends, `move` moving the device's time whenever the stream is quiet (each time with the
  // count of those before). True when the render loop ended on an error.
  bool play(const std::vector<std::int16_t>& music, const std::function<void(int)>& move) {
    std::atomic<bool> finished{false};
    std::atomic<bool> failed{false};
    std::thread render([&] {
      try {
        fEngine->play(music);
      } catch (...) {
        failed = true;
      }
      finished = true;
    });
    EXPECT_TRUE(eventually([&] { return fEngine->armed.load(); }));
    fEngine->started = true;
    EXPECT_TRUE(eventually([&] { return fDevice->running() || finished; }));
    for (int period = 0; !finished && period < kPeriodLimit; ++period) {
      EXPECT_TRUE(fDevice->awaitQuiet());
      move(period);
    }
    render.join();
    return failed;
  }

  // Plays the music on the device's own clock, ten seconds of its time at a time for `runs` of them, handing on
  // what was heard each time; then stops it.
  void playOnItsOwn(const std::vector<std::int16_t>& music, int runs,
                    const std::function<void(const std::vector<std::int16_t>&)>& heard) {
    EXPECT_FALSE(play(music, [&](int period) {
      if (period < runs) {
        fDevice->runOnItsOwn(10 * kRate);
        EXPECT_TRUE(fDevice->awaitQuiet());
        heard(fDevice->takeTimeline());
      } else {
        fEngine->playing = false;
        fDevice->advance(kPeriodFrames);
      }
    })) << log();
  }

  // Log entries a thread of the stream wrote while the stream ran.
  int entriesOfStreamThreads() const {
    const std::set<std::thread::id> stream = fDevice->streamThreads();
    std::lock_guard lock(g_entriesMutex);
    return static_cast<int>(std::count_if(g_entries.begin(), g_entries.end(), [&](const LogEntry& entry) {
      return entry.whileRunning && stream.count(entry.thread) != 0;
    }));
  }

  std::shared_ptr<ScriptedAlsaDevice> fDevice;
  boost::shared_ptr<CWasapi> fEngine;
};

struct FaultCase {
  const char* name;
  std::function<void(ScriptedAlsaDevice&)> fault;
  std::size_t lostFrames;
  std::size_t offClockLimit;  // samples: what was queued before the device showed its late restart plays late
  std::size_t offsetLimit;    // samples: how far off the clock the music is at most, less one
  std::string underrunLine;   // empty: none
  int rests;
};

TEST_F(EngineOnScriptedAlsaDevice, TheMusicStaysOnTheDevicesClockAndOnlyOtherThreadsLog) {
  const FaultCase cases[] = {
      {"the device runs dry and loses 1446 frames", [](ScriptedAlsaDevice& d) { d.advance(kBufferFrames + 1446); },
       1446, 0, kPeriod, "the device lost 1446 frames (30.1 ms)", 0},
      // The data queued at the restart starts 144 frames late: the period after the device shows it skips them.
      {"the device loses 1446 frames and restarts 144 frames late",
       [](ScriptedAlsaDevice& d) {
         d.startLate(144);
         d.advance(kBufferFrames + 1446);
       },
       1590, kBufferFrames * kChannels, kPeriod, "the device lost 1590 frames (33.1 ms)", 0},
      // The period that meets it was due while the device was silent and is dropped; the engine skips its time too.
      {"a write meets an underrun that lost 720 frames",
       [](ScriptedAlsaDevice& d) {
         d.underrunBeforeNextWrite(720);
         d.advance(kPeriodFrames);
       },
       720, 0, kPeriod, "the device lost 720 frames (15.0 ms)", 0},
      // What the restart's write and start take is lost too: the two periods written before the device shows it
      // playing play that much late.
      {"the device loses 1446 frames and the restart's write takes 100 frames and its start 50",
       [](ScriptedAlsaDevice& d) {
         d.takeTimeInNextWrite(100);
         d.takeTimeInNextStart(50);
         d.advance(kBufferFrames + 1446);
       },
       1596, kBufferFrames * kChannels, kPeriod, "the device lost 1596 frames (33.2 ms)", 0},
      {"a write meets an underrun that lost 720 frames and the restart comes 200 frames late",
       [](ScriptedAlsaDevice& d) {
         d.underrunBeforeNextWrite(720);
         d.startLate(200);
         d.advance(kPeriodFrames);
       },
       920, kBufferFrames * kChannels, kPeriod, "the device lost 920 frames (19.2 ms)", 0},
      // The device reports nothing; the data queued when it stalled plays late, the music after it on the clock.
      {"the device stalls for 1446 frames without a word",
       [](ScriptedAlsaDevice& d) {
         d.stall(1446);
         d.advance(kPeriodFrames + 1446);
       },
       1446, kBufferFrames * kChannels, (1446 + 1) * kChannels, "the device lost 1446 frames (30.1 ms)", 0},
      {"a write takes only 100 frames",
       [](ScriptedAlsaDevice& d) {
         d.shortenNextWrite(100);
         d.advance(kPeriodFrames);
       },
       0, 0, kPeriod, "", 0},
      // A period is written only once it fits whole: the part that found no room would be dropped.
      {"the device tells of room while less than a period is free",
       [](ScriptedAlsaDevice& d) {
         d.tellOfAnyRoom(3);
         d.advance(100);
       },
       0, 0, kPeriod, "", 3},
      {"the descriptor stays ready without events",
       [](ScriptedAlsaDevice& d) {
         d.stayReadyWithoutEvents(50);
         d.advance(kPeriodFrames);
       },
       0, 0, kPeriod, "", 50},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_TRUE(fEngine->available) << log();
    const std::vector<std::int16_t> music = ramp(20 * kPeriod);
    ASSERT_FALSE(play(music, 6, [&] { c.fault(*fDevice); })) << log();

    const ClockCount count = countAgainstClock(fDevice->timeline(), music);
    EXPECT_EQ(count.silent, c.lostFrames * kChannels);
    EXPECT_LE(count.offClock, c.offClockLimit);
    EXPECT_LT(count.largestOffset, c.offsetLimit);
    EXPECT_GE(fDevice->timeline().size(), 14 * kPeriod);
    if (!c.underrunLine.empty()) {
      EXPECT_NE(log().find("sound: underrun: " + c.underrunLine + "; the music skips them\n"), std::string::npos)
          << log();
    } else {
      EXPECT_EQ(log().find("sound: underrun"), std::string::npos) << log();
    }
    EXPECT_EQ(fDevice->rests(), c.rests);
    // The last sound is silence: a device that goes on sounding its last buffer once stopped would buzz.
    const std::vector<std::vector<std::int16_t>> lastPeriods = fDevice->lastPeriodsBeforeDrops();
    ASSERT_EQ(lastPeriods.size(), 1u);
    EXPECT_EQ(lastPeriods[0], std::vector<std::int16_t>(kPeriod, 0));
    EXPECT_EQ(entriesOfStreamThreads(), 0);
  }
}

// The device runs dry again before it was seen playing after the first underrun: two underruns, each with its loss,
// not one that lost as much as both.
TEST_F(EngineOnScriptedAlsaDevice, UnderrunsThatFollowEachOtherBeforeTheDevicePlaysOnAreCountedApart) {
  ASSERT_TRUE(fEngine->available) << log();
  const std::vector<std::int16_t> music = ramp(20 * kPeriod);
  ASSERT_FALSE(play(music, [this](int period) {
    fDevice->advance(period == 6 ? kBufferFrames + 1446 : period == 7 ? kBufferFrames + 720 : kPeriodFrames);
  })) << log();

  EXPECT_EQ(countAgainstClock(fDevice->timeline(), music).silent, (1446 + 720) * kChannels);
  EXPECT_NE(log().find("sound: underrun: the device lost 1446 frames (30.1 ms); the music skips them\n"
                       "sound: 1 more underruns within "),
            std::string::npos)
      << log();
  EXPECT_NE(log().find(" ms: the device lost 720 frames (15.0 ms)\n"), std::string::npos) << log();
}

// A music that tells where it is: a quiet level that is never silence, and a click (one frame) every 100 ms.
constexpr std::size_t kClickEveryFrames = kRate / 10;
constexpr std::int16_t kQuietLevel = 100;
constexpr std::int16_t kClickLevel = 30000;

std::vector<std::int16_t> clickTrack(std::size_t frames) {
  std::vector<std::int16_t> music(frames * kChannels, kQuietLevel);
  for (std::size_t frame = 0; frame < frames; frame += kClickEveryFrames) {
    std::fill_n(music.begin() + static_cast<std::ptrdiff_t>(frame * kChannels), kChannels, kClickLevel);
  }
  return music;
}

// Where the clicks were heard, in frames of the device's time from the first frame it took: a click read between
// two frames of the music is heard band-limited, its main lobe over one or two frames and the ringing beside it
// below a quarter of its height, and found at the weighted middle of its main lobe. What is heard comes in parts,
// one after the other.
class ClickTimes {
 public:
  void add(const std::vector<std::int16_t>& heard) {
    for (std::size_t at = 0; at + kChannels <= heard.size(); at += kChannels, ++fFrame) {
      const double above = heard[at] - kQuietLevel;
      if (above > kClickLevel / 4) {
        fWeight += above;
        fWeighted += above * static_cast<double>(fFrame);
      } else if (fWeight > 0) {
        fTimes.push_back(fWeighted / fWeight);
        fWeight = fWeighted = 0;
      }
    }
  }
  const std::vector<double>& times() const { return fTimes; }

 private:
  std::uint64_t fFrame = 0;
  double fWeight = 0;
  double fWeighted = 0;
  std::vector<double> fTimes;
};

constexpr int kClockErrors[] = {-1000, -100, 100, 1000};

// A steady rate difference is no loss: over ten minutes of a looping music (the music select screen's preview never
// restarts the stream) no click comes early (a skip) and nothing is logged.
TEST_F(EngineOnScriptedAlsaDevice, ADeviceWhoseClockRunsFastOrSlowPlaysALoopingMusicOnWithoutASkipOrAnUnderrunLine) {
  const std::vector<std::int16_t> music = clickTrack(2 * kClickEveryFrames);
  for (const int ppm : kClockErrors) {
    SCOPED_TRACE(ppm);
    TearDown();
    SetUp();
    ASSERT_TRUE(fEngine->available) << log();
    fDevice->setClockError(ppm);
    g_wasapiLoopFlag = true;
    ClickTimes clicks;
    playOnItsOwn(music, 60, [&](const std::vector<std::int16_t>& heard) { clicks.add(heard); });
    const std::vector<double>& times = clicks.times();
    ASSERT_GE(times.size(), 5400u);
    double shortest = kClickEveryFrames;
    for (std::size_t k = 1; k < times.size(); ++k) {
      shortest = std::min(shortest, times[k] - times[k - 1]);
    }
    // At most what following the clock takes from 100 ms: 2000 ppm.
    EXPECT_GE(shortest, kClickEveryFrames * 0.998);
    EXPECT_EQ(log().find("sound: underrun"), std::string::npos) << log();
  }
}

// Over three minutes of one music the clicks stay on the monotonic clock (the play's clock) within about a
// millisecond, however fast or slow the device's own clock runs: the music follows the clock, smoothly.
TEST_F(EngineOnScriptedAlsaDevice, TheMusicFollowsThePlayClockOfADeviceWhoseClockRunsFastOrSlow) {
  constexpr int kRuns = 18;
  const std::vector<std::int16_t> music = clickTrack(kRuns * 10 * kRate + kRate);
  for (const int ppm : kClockErrors) {
    SCOPED_TRACE(ppm);
    TearDown();
    SetUp();
    ASSERT_TRUE(fEngine->available) << log();
    fDevice->setClockError(ppm);
    ClickTimes clicks;
    playOnItsOwn(music, kRuns, [&](const std::vector<std::int16_t>& heard) { clicks.add(heard); });
    const std::vector<double>& times = clicks.times();
    ASSERT_GE(times.size(), 1790u);
    // The device's frames on the monotonic clock, in frames of the music's rate; the first click sets the offset.
    const double clockPerDeviceFrame = 1.0 / (1.0 + ppm / 1e6);
    double worst = 0;
    double last = 0;
    for (std::size_t k = 0; k < times.size(); ++k) {
      const double clockFrames = (times[k] - times[0]) * clockPerDeviceFrame;
      last = clockFrames - static_cast<double>(k * kClickEveryFrames);
      worst = std::max(worst, std::abs(last));
    }
    const double millisecond = kRate / 1000.0;
    EXPECT_LT(worst, 1.5 * millisecond);
    EXPECT_LT(std::abs(last), 1.0 * millisecond);
    EXPECT_EQ(log().find("sound: underrun"), std::string::npos) << log();
  }
}

// A loaded machine holds both audio threads up for a second, twice the engine's silence limit: the device's time and
// the machine's clock move on a second while neither runs. The render thread's wait runs out first; it finds the
// device ran dry and takes it through the underrun itself (the notifier is still held up), without a line of its
// own: the music goes on where the play clock stands, and the loss is logged as the device counts it.
TEST_F(EngineOnScriptedAlsaDevice, AudioThreadsHeldUpForASecondMeetAnUnderrunAndTheMusicGoesOnOnTheClock) {
  KitTestUseVirtualClock(true);
  KitTestSetClockAutoAdvance(true);
  ASSERT_TRUE(fEngine->available) << log();
  const std::vector<std::int16_t> music = clickTrack(3 * kRate);
  ASSERT_FALSE(play(music, 20, [this] {
    fDevice->holdPolls(true);
    const int starts = fDevice->starts();
    fDevice->advance(kRate);
    KitTestAdvanceClock(1000);
    EXPECT_TRUE(eventually([&] { return fDevice->starts() > starts || !fDevice->running(); }));
    fDevice->holdPolls(false);
  })) << log();

  const std::vector<std::int16_t> heard = fDevice->timeline();
  ASSERT_GE(heard.size() + kBufferFrames * kChannels, music.size()) << "played up to its last buffer";
  const ClockCount count = countAgainstClock(heard, music);
  EXPECT_EQ(count.silent, (kRate - kBufferFrames) * kChannels);
  EXPECT_EQ(count.offClock, 0u);
  EXPECT_NE(log().find("sound: underrun: the device lost 47040 frames (980.0 ms); the music skips them\n"),
            std::string::npos)
      << log();
  EXPECT_EQ(entriesOfStreamThreads(), 0);
}

TEST_F(EngineOnScriptedAlsaDevice, APollThatFailsEndsTheMusicWithOneLine) {
  ASSERT_TRUE(fEngine->available) << log();
  EXPECT_TRUE(play(ramp(20 * kPeriod), 4, [this] { fDevice->failNextRevents(-EIO); }));
  const std::string line = "sound: null failed waiting for room: Input/output error; the stream stops\n";
  const std::string written = log();
  ASSERT_NE(written.find(line), std::string::npos) << written;
  EXPECT_EQ(written.find(line), written.rfind(line));
  EXPECT_EQ(entriesOfStreamThreads(), 0);
}

// A device that fails for good under the interface (a poll that reports an I/O error, as a card with an I/O error or
// a USB hiccup does while it is still there): the interface closes it before the kit's sound opens anything, so that
// a sound server could have the card; the turn is told once, by the recording's failure too; and a stop before the kit's
// sound was given any music is no failure.
TEST_F(EngineOnScriptedAlsaDevice, ADeviceThatFailsForGoodIsClosedBeforeTheKitsSoundOpensAndTheTurnIsToldOnce) {
  std::vector<std::string> messages;
  setErrorMessageRecorder([&messages](const std::string& message) { messages.push_back(message); });
  soundManagement::CWasapiInterface sound(fEngine);
  const std::string musicFile =
      writeFile("music.wav", testtone::wav16(kRate, kChannels, testtone::sine(kRate, kChannels, kRate, 440, 8000)));
  const int music = sound.loadSound(musicFile);
  ASSERT_NE(music, -1) << log();
  ASSERT_TRUE(sound.prepareMusic(music, false));
  ASSERT_TRUE(sound.startMusic());
  ASSERT_TRUE(eventually([this] { return fDevice->running(); }));
  for (int period = 0; period < 4; ++period) {
    ASSERT_TRUE(fDevice->awaitQuiet());
    fDevice->advance(kPeriodFrames);
  }
  ASSERT_TRUE(fDevice->awaitQuiet());
  fDevice->failNextRevents(-EIO);
  ASSERT_TRUE(eventually([this] { return log().find("Exception: audio play error\n") != std::string::npos; }));
  EXPECT_TRUE(sound.stopMusic()) << "the play's end";
  EXPECT_FALSE(fDevice->closed());

  bool kitSoundOpenedFirst = true;
  fDevice->whenClosed([&] { kitSoundOpenedFirst = log().find("DxSoundfile read:") != std::string::npos; });
  EXPECT_FALSE(sound.saveOutput("play.wav"));
  EXPECT_TRUE(fDevice->closed());
  EXPECT_FALSE(kitSoundOpenedFirst) << log();
  EXPECT_NE(log().find("DxSoundfile read:music.wav id:"), std::string::npos) << "the kit's sound took the music";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("ERROR: 音遅延なしの環境(WASAPI排他モード環境)で音が出せなくなりました。\n", 0), 0u);
  EXPECT_TRUE(sound.saveFailureExplained()) << "the play adds no message of its own";

  // The next screen stops the music before it prepares its own.
  EXPECT_TRUE(sound.stopMusic());
  EXPECT_EQ(log().find("Failed to playSoundMem"), std::string::npos) << log();
  ASSERT_TRUE(sound.prepareMusic(music, false));
  EXPECT_TRUE(sound.stopMusic());
  EXPECT_EQ(log().find("Failed to playSoundMem"), std::string::npos) << log();
  EXPECT_FALSE(sound.saveOutput("next.wav"));
  EXPECT_FALSE(sound.saveFailureExplained()) << "a later play through the kit's sound says so itself";
  EXPECT_EQ(messages.size(), 1u);
  setErrorMessageRecorder({});
}

// The system refuses the audio threads real-time priority: the line that says so comes once, from a thread that
// neither feeds nor waits on the device (writing it takes the log's lock and its disk).
TEST_F(EngineOnScriptedAlsaDevice, ARefusedRealTimePriorityIsLoggedOnceByTheLoggingThread) {
  SetRealTimeSchedulingRequest([] { return EPERM; });
  ASSERT_TRUE(fEngine->available) << log();
  ASSERT_FALSE(play(ramp(20 * kPeriod), -1, {})) << log();

  const std::string line =
      "sound: real-time scheduling refused (Operation not permitted); the audio threads run at normal priority";
  std::vector<std::thread::id> writers;
  {
    std::lock_guard lock(g_entriesMutex);
    for (const AudioLine& written : g_audioLines) {
      if (written.text == line) writers.push_back(written.thread);
    }
  }
  ASSERT_EQ(writers.size(), 1u) << log();
  EXPECT_EQ(fDevice->streamThreads().count(writers[0]), 0u) << "written by a thread of the stream";
  EXPECT_EQ(entriesOfStreamThreads(), 0);
}

}  // namespace
