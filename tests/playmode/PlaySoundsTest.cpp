// The play sounds against a recording sound interface: the music and its silent stand-in, the judge sounds of both
// players and their shared rate limit, the music start on the play clock shifted by SOUND_OFFSET, and the recording
// of a play, made only once every play thread has been joined.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PlayKitEnvironment.h"
#include "RecordingSoundInterface.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/CAutoPlayer.h"
#include "playmode/CDisplay.h"
#include "playmode/CPlayMode.h"
#include "playmode/CSoundForPlayMode.h"
#include "playmode/SharedPlayState.h"
#include "playmode/judge/CJudge.h"
#include "soundManagement/wasapiLib/CWaveData.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/SettingFile.h"

namespace {

using Call = RecordingSoundInterface::Call;
using playmode::CSoundForPlayMode;

constexpr int kJust = 0;
constexpr int kGreat = 1;
constexpr int kGood = 2;
constexpr int kMiss = 3;

const char* const kJudgeSoundFiles[] = {"./sound/just.wav",      "./sound/great.wav",      "./sound/good.wav",
                                        "./sound/justRival.wav", "./sound/greatRival.wav", "./sound/goodRival.wav"};

std::vector<std::string> arguments(const std::vector<Call>& calls) {
  std::vector<std::string> values;
  for (const Call& call : calls) values.push_back(call.argument);
  return values;
}

std::vector<std::string> names(const std::vector<Call>& calls) {
  std::vector<std::string> values;
  for (const Call& call : calls) values.push_back(call.name);
  return values;
}

// Kit milliseconds at which the last test of this suite started.
int g_clearOfEarlierSounds = 1'000'000'000;

class PlaySounds : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    fSaved = g_runtimeSettings;
    // Clear of any judge sound an earlier test played: stepped plays set the clock to 20,000,000 ms and run for
    // minutes; every test here starts later still than the one before.
    KitTestUseVirtualClock(true);
    g_clearOfEarlierSounds = std::max(g_clearOfEarlierSounds, GetNowMilliseconds()) + 100000;
    KitTestAdvanceClock(g_clearOfEarlierSounds - GetNowMilliseconds());
    // Only waits move the clock (an error screen waits for its present); the judge sounds wait for nothing.
    KitTestSetClockAutoAdvance(true);
    PlayKitEnvironment::takeErrorMessages();
  }
  void TearDown() override {
    playmode::g_sharedPlayState.fPlayStartTime = playmode::kUnsetPlayTime;
    g_runtimeSettings = fSaved;
    KitTestUseVirtualClock(false);
  }

  // A music loaded and the judge sounds prepared; the calls so far forgotten.
  void prepared() {
    fSounds.loadMusic("data\\song", "music.ogg", 0);
    fSounds.prepare();
    fSound->fCalls.clear();
  }
  int judgeSoundId(int file) const { return fSound->idOf(kJudgeSoundFiles[file]); }

  RecordingSoundInterface* fSound = new RecordingSoundInterface;
  ScopedActiveSoundInterface fActive{std::unique_ptr<soundManagement::ISoundInterface>(fSound)};
  CSoundForPlayMode& fSounds = CSoundForPlayMode::getInstance();
  SettingValues fSaved;
};

// A music refused for its length is the one failure told even when the silence stands in: the play runs without the
// music the player chose.
TEST_F(PlaySounds, TheMusicComesFromTheChartFolderWithSilenceInItsPlaceAndAnErrorScreenWhenBothFailOrItIsTooLong) {
  enum class Music { kLoads, kFails, kTooLong };
  struct Case {
    Music music;
    bool silenceFails;
    std::vector<std::string> calls;
    std::vector<std::string> errorScreens;
  };
  const std::string tooLong = "Soundファイルが30分を超えるため読み込めませんでした。\n音なしでプレイします。";
  const Case cases[] = {
      {Music::kLoads, false, {"loadSound"}, {}},
      {Music::kFails, false, {"loadSound", "createNoSoundId"}, {}},
      {Music::kTooLong, false, {"loadSound", "createNoSoundId"}, {tooLong}},
      {Music::kFails, true, {"loadSound", "createNoSoundId"}, {"Soundファイルが読み込めません"}},
      {Music::kTooLong, true, {"loadSound", "createNoSoundId"}, {tooLong}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const bool musicFails = c.music != Music::kLoads;
    SCOPED_TRACE(i);
    fSound->fFailingPaths = {};
    fSound->fTooLongPaths = {};
    if (c.music == Music::kFails) fSound->fFailingPaths.insert("data\\song\\music.ogg");
    if (c.music == Music::kTooLong) fSound->fTooLongPaths.insert("data\\song\\music.ogg");
    fSound->fSilenceFails = c.silenceFails;
    fSound->fCalls.clear();
    EXPECT_EQ(fSounds.loadMusic("data\\song", "music.ogg", 1500), 1);
    const std::vector<Call> calls = fSound->fCalls;
    // The music or silence of the case before is freed first.
    const bool freesLast = i > 0 && !cases[i - 1].silenceFails;
    ASSERT_EQ(calls.size(), c.calls.size() + (freesLast ? 1 : 0));
    if (freesLast) {
      EXPECT_EQ(calls.front().name, "deleteSound");
    }
    EXPECT_EQ(names({calls.begin() + (freesLast ? 1 : 0), calls.end()}), c.calls);
    EXPECT_EQ(calls[freesLast ? 1 : 0].argument, "data\\song\\music.ogg");
    if (musicFails) {
      EXPECT_EQ(calls.back().argument, "400000") << "400 s of silence";
    }
    EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), c.errorScreens);
  }
}

// The kit stops a load once the window is closed; the play then ends before it starts.
TEST_F(PlaySounds, AMusicLoadStoppedByAClosedWindowLeavesNoSilenceToMakeAndNothingToTell) {
  fSound->fFailingPaths = {"data\\song\\music.ogg"};
  KitTestCloseWindow();
  fSounds.loadMusic("data\\song", "music.ogg", 0);
  KitTestReopenWindow();
  EXPECT_EQ(arguments(fSound->callsOf("loadSound")), std::vector<std::string>{"data\\song\\music.ogg"});
  EXPECT_TRUE(fSound->callsOf("createNoSoundId").empty());
  EXPECT_TRUE(PlayKitEnvironment::takeErrorMessages().empty());
}

TEST_F(PlaySounds, PrepareReloadsTheSixJudgeSoundsWithTheRivalsFallingBackAndReadiesTheMusicWithoutLoop) {
  fSound->fFailingPaths = {"./sound/greatRival.wav", "./sound/good.wav"};
  fSounds.loadMusic("data\\song", "music.ogg", 0);
  const int music = fSound->idOf("data\\song\\music.ogg");
  fSound->fCalls.clear();
  EXPECT_EQ(fSounds.prepare(), 0);
  std::vector<std::string> loads(std::begin(kJudgeSoundFiles), std::end(kJudgeSoundFiles));
  EXPECT_EQ(arguments(fSound->callsOf("loadSound")), loads);
  EXPECT_EQ(names(fSound->fCalls).back(), "prepareMusic");
  EXPECT_EQ(fSound->fCalls.back().argument, std::to_string(music));
  EXPECT_EQ(fSound->fCalls[fSound->fCalls.size() - 2].name, "stopMusic");

  // What each player's judgement plays: the rival GREAT stands in with player 1's, the missing own GOOD stays
  // silent, and so does player 2's GOOD, which had nothing to fall back to.
  const int ownJust = judgeSoundId(0);
  const int ownGreat = judgeSoundId(1);
  const int rivalJust = judgeSoundId(3);
  const int rivalGood = judgeSoundId(5);
  struct Played {
    int kind;
    int player;
    std::vector<std::string> ids;
  };
  const Played played[] = {{kJust, 1, {std::to_string(ownJust)}}, {kJust, 2, {std::to_string(rivalJust)}},
                           {kGreat, 1, {std::to_string(ownGreat)}}, {kGreat, 2, {std::to_string(ownGreat)}},
                           {kGood, 1, {}},   {kGood, 2, {std::to_string(rivalGood)}},
                           {kMiss, 1, {}},   {kJust, 7, {std::to_string(rivalJust)}}};
  for (const Played& p : played) {
    SCOPED_TRACE(std::to_string(p.kind) + " for player " + std::to_string(p.player));
    KitTestAdvanceClock(100);
    fSound->fCalls.clear();
    EXPECT_EQ(fSounds.playJudgeSound(p.kind, p.player), 1);
    EXPECT_EQ(arguments(fSound->callsOf("playSound")), p.ids);
  }

  // A second play frees the five sounds once each (the shared GREAT once), then loads all six again.
  fSound->fCalls.clear();
  fSound->fFailingPaths = {};
  fSounds.prepare();
  std::vector<std::string> freed;
  for (const int id : {ownJust, ownGreat, rivalJust, rivalGood}) freed.push_back(std::to_string(id));
  std::vector<std::string> deleted = arguments(fSound->callsOf("deleteSound"));
  std::sort(deleted.begin(), deleted.end());
  std::sort(freed.begin(), freed.end());
  EXPECT_EQ(deleted, freed);
  EXPECT_EQ(arguments(fSound->callsOf("loadSound")), loads);
}

TEST_F(PlaySounds, WithoutAnyMusicNothingIsPreparedOrStartedAndTheLogSaysSo) {
  fSound->fFailingPaths = {"data\\song\\music.ogg"};
  fSound->fSilenceFails = true;
  fSounds.loadMusic("data\\song", "music.ogg", 0);
  EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), std::vector<std::string>{"Soundファイルが読み込めません"});
  fSounds.prepare();
  playmode::g_sharedPlayState.fPlayStartTime = GetNowMilliseconds() - 1000;
  EXPECT_TRUE(fSounds.startMusicIfDue(GetNowMilliseconds()));
  fSounds.stop();
  EXPECT_TRUE(fSound->callsOf("prepareMusic").empty());
  EXPECT_TRUE(fSound->callsOf("startMusic").empty());
  EXPECT_EQ(fSound->callsOf("stopMusic").size(), 2u) << "stopping is harmless";
  const std::string log = PlayKitEnvironment::log();
  EXPECT_NE(log.find("no music to prepare"), std::string::npos) << log;
  EXPECT_NE(log.find("no music to start"), std::string::npos) << log;
  EXPECT_EQ(log.find("START:"), std::string::npos) << log;
}

TEST_F(PlaySounds, JudgeSoundsOfBothPlayersShareOneRateLimitOfTwoWindowsTakenAtPrepare) {
  struct Case {
    const char* name;
    int justWindow;
    int greatGoodWindow;
    int firstKind;
    int firstPlayer;
    int gap;  // ms after the first
    int secondKind;
    int secondPlayer;
    bool secondSounds;
  };
  const Case cases[] = {
      {"a GOOD 40 ms after a JUST of the other player is silent", 30, 60, kJust, 2, 40, kGood, 1, false},
      {"a GOOD 60 ms after a JUST sounds", 30, 60, kJust, 1, 60, kGood, 1, true},
      {"a GREAT 59 ms after a GREAT is silent", 30, 60, kGreat, 1, 59, kGreat, 2, false},
      {"a JUST 40 ms after a GOOD sounds", 30, 60, kGood, 1, 40, kJust, 1, true},
      {"two JUSTs 30 ms apart both sound", 30, 60, kJust, 1, 30, kJust, 2, true},
      {"two JUSTs 29 ms apart: only the first", 30, 60, kJust, 1, 29, kJust, 1, false},
      {"a JUST window of 0 lets a JUST at the same moment sound", 0, 60, kJust, 1, 0, kJust, 2, true},
      {"a JUST window of 0 leaves the GOOD window alone", 0, 60, kJust, 1, 0, kGood, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_runtimeSettings.ALLOWEDTIME_JUSTSOUND = c.justWindow;
    g_runtimeSettings.ALLOWEDTIME_GRGDSOUND = c.greatGoodWindow;
    prepared();
    KitTestAdvanceClock(1000);
    EXPECT_EQ(fSounds.playJudgeSound(c.firstKind, c.firstPlayer), 1);
    KitTestAdvanceClock(c.gap);
    EXPECT_EQ(fSounds.playJudgeSound(c.secondKind, c.secondPlayer), c.secondSounds ? 1 : 0);
    const std::vector<Call> played = fSound->callsOf("playSound");
    ASSERT_EQ(played.size(), c.secondSounds ? 2u : 1u);
    const int secondFile = c.secondKind + (c.secondPlayer == 1 ? 0 : 3);
    if (c.secondSounds) {
      EXPECT_EQ(played[1].argument, std::to_string(judgeSoundId(secondFile)));
    }
  }
  // The windows are the settings' at prepare: a change after it counts from the next play on.
  g_runtimeSettings.ALLOWEDTIME_JUSTSOUND = 30;
  prepared();
  g_runtimeSettings.ALLOWEDTIME_JUSTSOUND = 0;
  KitTestAdvanceClock(1000);
  EXPECT_EQ(fSounds.playJudgeSound(kJust, 1), 1);
  EXPECT_EQ(fSounds.playJudgeSound(kJust, 1), 0);
}

TEST_F(PlaySounds, TheMusicStartsAtTheFirstMillisecondAfterThePlayClockPassesItsStartShiftedBySoundOffset) {
  // startMusicAtTime waits while the play's workers run.
  for (const auto& signals :
       {playmode::displaySignals(), playmode::judgeSignals(), playmode::autoPlayerSignals()}) {
    signals.arm();
  }
  constexpr int kMusicStart = 1500;
  for (const int offset : {0, -90, 250, -kMaxSoundOffsetMilliseconds, kMaxSoundOffsetMilliseconds}) {
    SCOPED_TRACE(offset);
    g_runtimeSettings.SOUND_OFFSET = offset;
    restartDebugLog();
    fSounds.loadMusic("data\\song", "music.ogg", kMusicStart);
    fSounds.prepare();
    fSound->fCalls.clear();
    const int playStart = GetNowMilliseconds() + 2000 + kMaxSoundOffsetMilliseconds;
    playmode::g_sharedPlayState.fPlayStartTime = playStart;
    EXPECT_EQ(fSounds.startMusicAtTime(), 1);
    const std::vector<Call> started = fSound->callsOf("startMusic");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].now, playStart + kMusicStart + offset + 1);
    const std::string line = "START:" + std::to_string(kMusicStart + 1) + " soundStartTime:" +
                             std::to_string(kMusicStart) + " offset:" + std::to_string(offset) + "\n";
    EXPECT_NE(PlayKitEnvironment::log().find(line), std::string::npos) << PlayKitEnvironment::log();
  }
  // Offsets far beyond what set.ini takes do not wrap the play clock round: an offset of nearly -2^31 ms starts the
  // music at once, one of nearly 2^31 ms keeps it waiting.
  const struct {
    std::int32_t offset;
    std::int32_t playClock;  // now less the play's start
    bool due;
  } extremes[] = {{INT32_MIN + 1, 5, true}, {INT32_MAX, -5, false}};
  for (const auto& c : extremes) {
    SCOPED_TRACE(c.offset);
    g_runtimeSettings.SOUND_OFFSET = c.offset;
    playmode::g_sharedPlayState.fPlayStartTime = GetNowMilliseconds() - c.playClock;
    EXPECT_EQ(fSounds.startMusicIfDue(GetNowMilliseconds()), c.due);
  }
  for (const auto& signals :
       {playmode::displaySignals(), playmode::judgeSignals(), playmode::autoPlayerSignals()}) {
    signals.stopRequested = true;
    signals.finish(1);
  }
}

TEST_F(PlaySounds, WithOutputPlayTheRecordingIsWrittenBesideTheMusicAndAFailureIsShownOnce) {
  struct Case {
    bool outputPlay;
    bool saveFails;
    bool failureExplained;  // by the sound interface's own message (its device failed for good)
    std::vector<std::string> saved;
    std::vector<std::string> errorScreens;
  };
  const Case cases[] = {
      {false, false, false, {}, {}},
      {true, false, false, {"data\\song\\output_music.wav"}, {}},
      {true, true, false, {"data\\song\\output_music.wav"}, {"プレイ時の音が出力できませんでした"}},
      {true, true, true, {"data\\song\\output_music.wav"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.outputPlay) + std::to_string(c.saveFails) + std::to_string(c.failureExplained));
    g_runtimeSettings.OUTPUT_PLAY = c.outputPlay;
    fSound->fSaveFails = c.saveFails;
    fSound->fSaveFailureExplained = c.failureExplained;
    prepared();
    EXPECT_EQ(fSounds.stop(), 1);
    EXPECT_EQ(names(fSound->fCalls), std::vector<std::string>{"stopMusic"}) << "stop only stops the music";
    EXPECT_EQ(fSounds.saveRecording(), 1);
    EXPECT_EQ(arguments(fSound->callsOf("saveOutput")), c.saved);
    EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), c.errorScreens);
  }
}

// The recording holds WAV data and goes into the chart's folder whatever the chart's music name holds.
TEST_F(PlaySounds, TheRecordingIsNamedAfterTheMusicsBaseNameInTheChartsFolder) {
  std::string kana;  // 81 two-byte characters: 243 bytes of the OS name, the most that fit with "output_" and ".wav"
  for (int i = 0; i < 81; ++i) kana += "\x82\xa0";
  const struct {
    std::string music;
    std::string recording;
  } cases[] = {
      {"music.ogg", "data\\song\\output_music.wav"},
      {std::string(244, 'm') + ".ogg", "data\\song\\output_" + std::string(244, 'm') + ".wav"},
      {std::string(300, 'm') + ".ogg", "data\\song\\output_" + std::string(244, 'm') + ".wav"},
      {kana + "\x82\xa0.ogg", "data\\song\\output_" + kana + ".wav"},
      {"..\\..\\..\\victim.txt", "data\\song\\output_victim.wav"},
      {"../up/../x.y.mp3", "data\\song\\output_x.y.wav"},
      {"sub\\\x83\\.wav", "data\\song\\output_\x83\\.wav"},  // the 0x5C is the second byte of a character
      {"..", "data\\song\\output_..wav"},
      {"\\", "data\\song\\output_.wav"},
      {"noextension", "data\\song\\output_noextension.wav"},
  };
  g_runtimeSettings.OUTPUT_PLAY = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    fSounds.loadMusic("data\\song", c.music, 0);
    fSound->fCalls.clear();
    EXPECT_EQ(fSounds.saveRecording(), 1);
    EXPECT_EQ(arguments(fSound->callsOf("saveOutput")), std::vector<std::string>{c.recording});
  }
}

// A music name that leaves the recording's name near the file system's limit (255 bytes): the recording is written,
// its temporary file's name kept within the limit as well.
TEST_F(PlaySounds, TheRecordingOfAMusicWithALongNameIsWritten) {
  ScopedWorkingFolder folder;
  std::filesystem::create_directories("data/song");
  fSound->fWritesWav = true;
  g_runtimeSettings.OUTPUT_PLAY = true;
  fSounds.loadMusic("data\\song", std::string(244, 'm') + ".ogg", 0);
  EXPECT_EQ(fSounds.saveRecording(), 1);
  EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), std::vector<std::string>{});
  EXPECT_TRUE(soundManagement::CWaveData::isSavedFile("data/song/output_" + std::string(244, 'm') + ".wav"));
}

// A chart pack naming "..\..\..\victim.txt" as its music, beside a folder "output_": the recording lands in the
// chart's folder, and never in place of a file the game did not write there.
TEST_F(PlaySounds, TheRecordingChangesNothingOutsideTheChartsFolderNorAFileTheGameDidNotWrite) {
  namespace fs = std::filesystem;
  ScopedWorkingFolder folder;
  fs::create_directories("data/song/output_");
  for (const char* file : {"victim.txt", "data/victim.txt", "data/song/victim.txt"}) {
    ScopedWorkingFolder::write(file, "precious");
  }
  const auto everythingBut = [](const fs::path& skipped) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
      if (entry.is_regular_file() && entry.path() != skipped && entry.path().filename() != "DEBUGLOG.txt") {
        files[entry.path()] = ScopedWorkingFolder::read(entry);
      }
    }
    return files;
  };
  const fs::path recording = "./data/song/output_victim.wav";
  const auto before = everythingBut(recording);
  fSound->fWritesWav = true;
  g_runtimeSettings.OUTPUT_PLAY = true;
  fSounds.loadMusic("data\\song", "..\\..\\..\\victim.txt", 0);

  // A text, and a plain PCM WAV of another program (22050 Hz mono, 16 bits, the 44-byte header and two samples).
  const std::string plainWav("RIFF(\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0"
                             "data\x04\0\0\0\x01\0\xff\x7f",
                             48);
  for (const std::string& users : {std::string("the user's own file"), plainWav}) {
    restartDebugLog();
    ScopedWorkingFolder::write(recording, users);
    EXPECT_EQ(fSounds.saveRecording(), 1);
    EXPECT_EQ(ScopedWorkingFolder::read(recording), users);
    EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), std::vector<std::string>{"プレイ時の音が出力できませんでした"});
    EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt")
                  .find("the recording is not written: a file the game did not write has its name: "
                        "data\\song\\output_victim.wav\n"),
              std::string::npos);
  }

  fs::remove(recording);
  for (int save = 0; save < 2; ++save) {  // the second replaces the recording the first wrote
    EXPECT_EQ(fSounds.saveRecording(), 1);
    EXPECT_TRUE(soundManagement::CWaveData::isSavedFile(recording));
    EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), std::vector<std::string>{});
  }
  EXPECT_EQ(everythingBut(recording), before);
}

// A link in the recording's place, to a recording of the game's outside the chart's folder or to nothing, is the
// user's: it stays as it is, and its target is neither read nor replaced.
TEST_F(PlaySounds, ALinkInTheRecordingsPlaceIsKept) {
  namespace fs = std::filesystem;
  ScopedWorkingFolder folder;
  fs::create_directories("data/song");
  fSound->fWritesWav = true;
  g_runtimeSettings.OUTPUT_PLAY = true;
  fSounds.loadMusic("data\\song", "music.ogg", 0);
  ASSERT_EQ(fSounds.saveRecording(), 1);
  const fs::path recording = "data/song/output_music.wav";
  fs::rename(recording, "elsewhere.wav");
  ASSERT_TRUE(soundManagement::CWaveData::isSavedFile("elsewhere.wav"));
  const std::string marked = ScopedWorkingFolder::read("elsewhere.wav");
  for (const fs::path target : {"../../elsewhere.wav", "../../nowhere.wav"}) {
    SCOPED_TRACE(target);
    fs::create_symlink(target, recording);
    restartDebugLog();
    EXPECT_EQ(fSounds.saveRecording(), 1);
    EXPECT_TRUE(fs::is_symlink(recording));
    EXPECT_EQ(fs::read_symlink(recording), target);
    EXPECT_EQ(ScopedWorkingFolder::read("elsewhere.wav"), marked);
    EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(), std::vector<std::string>{"プレイ時の音が出力できませんでした"});
    EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt")
                  .find("the recording is not written: a file the game did not write has its name: "
                        "data\\song\\output_music.wav\n"),
              std::string::npos);
    fs::remove(recording);
  }
}

// The display fails before its clock runs (a chart without notes): the driver still stops the music, joins the
// three threads and only then records, so the recording's error screen never meets a drawing thread.
TEST_F(PlaySounds, ThePlayDriverStopsTheMusicBeforeTheJoinsAndRecordsOnlyAfterThem) {
  g_runtimeSettings.OUTPUT_PLAY = true;
  fSound->fSaveFails = true;
  std::vector<std::pair<std::string, bool>> joinedAt;
  fSound->fObserver = [&](const Call& call) {
    const bool joined = !playmode::CDisplay::getInstance().fWorker.joinable() &&
                        !playmode::judge::CJudge::getInstance().fWorker.joinable() &&
                        !playmode::CAutoPlayer::getInstance().fWorker.joinable();
    if (call.name == "stopMusic" || call.name == "saveOutput") joinedAt.emplace_back(call.name, joined);
  };
  const int result = playmode::CPlayMode::getInstance().executePlayMode(
      PlayKitEnvironment::chartIdOf(PlayKitEnvironment::kEmptyChart));
  fSound->fObserver = nullptr;
  EXPECT_EQ(result, playmode::CPlayMode::kWorkerFailed);
  // prepare stops any music first; the play's own stop comes while the threads may still run.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"stopMusic", true}, {"stopMusic", false}, {"saveOutput", true}};
  EXPECT_EQ(joinedAt, expected);
  EXPECT_EQ(PlayKitEnvironment::takeErrorMessages(),
            (std::vector<std::string>{"PlayMode描画準備中にエラーが発生しました", "プレイ時の音が出力できませんでした"}));
}

}  // namespace
