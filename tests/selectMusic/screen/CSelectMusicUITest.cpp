// The screen's front: its sounds loaded at start-up with their fall-backs, the select music looping for exactly
// the time of a visit (never handed an id of no sound), and the listener installed for the same time.
#include "selectMusic/CSelectMusicUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTestKit.h"
#include "selectMusic/CSelectMusicSound.h"
#include "selectMusic/SelectTouchListener.h"
#include "support/ScopedWorkingFolder.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "utility/DebugLog.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace musicSelect::test {
namespace {

using Lines = std::vector<std::string>;
using userInputManagement::CUserInputStatusTransmitter;

// A listener that does nothing; only its address matters. The test installs it by hand to check
// that leaving the screen leaves alone a listener that the screen did not install.
void otherListener(CUserInputStatusTransmitter&) {}

class SelectMusicSoundTest : public ::testing::Test {
 protected:
  // The cases overwrite the recording sound's path-to-id map, so it is saved here and put back in
  // TearDown. Error messages go to fMessages so a case can check whether the user was told.
  void SetUp() override {
    restartDebugLog();
    fSavedIds = recordingSound().fIds;
    setErrorMessageRecorder([this](const std::string& message) { fMessages.push_back(message); });
  }
  // Restores the ids and the silent id, then runs initialize again. This way the sound singleton
  // holds the session's ids, 11 and 12, for the tests that follow.
  void TearDown() override {
    setErrorMessageRecorder(nullptr);
    recordingSound().fIds = fSavedIds;
    recordingSound().fSilentId = soundManagement::ISoundInterface::kNoSoundId;
    CSelectMusicSound::getInstance().initialize();
  }

  std::map<std::string, int> fSavedIds;
  Lines fMessages;
};

TEST_F(SelectMusicSoundTest, AMissingMusicIsReplacedBySilenceAndTheUserIsToldOnlyWhenThatFailsToo) {
  const struct {
    const char* name;
    bool musicThere;
    int silentId;
    int bgmId;
    bool told;
  } cases[] = {
      {"music there", true, -2, 11, false},
      {"music missing", false, -2, -2, false},
      {"music missing and no silence", false, -1, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSound& sound = recordingSound();
    sound.fIds = {{"./sound/selectEffect.mp3", 12}};
    if (c.musicThere) sound.fIds["./sound/selectbgm.ogg"] = 11;
    sound.fSilentId = c.silentId;
    sound.fCalls.clear();
    fMessages.clear();
    CSelectMusicSound& screenSound = CSelectMusicSound::getInstance();
    EXPECT_EQ(screenSound.initialize(), 0);

    EXPECT_EQ(screenSound.fSoundInterface, &sound);
    EXPECT_EQ(screenSound.fBgmId, c.bgmId);
    EXPECT_EQ(screenSound.fEffectId, 12);
    // The expected order: the music is loaded first, then a 40000 ms silence only when the music
    // is missing, then the effect.
    Lines loads = {"loadSound ./sound/selectbgm.ogg"};
    if (!c.musicThere) loads.push_back("createNoSoundId 40000");
    loads.push_back("loadSound ./sound/selectEffect.mp3");
    EXPECT_EQ(sound.fCalls, loads);
    EXPECT_EQ(fMessages, c.told ? Lines{"Soundファイルが読み込めません"} : Lines{});
  }
}

TEST_F(SelectMusicSoundTest, AVisitLoopsTheSelectMusicWithTheListenerInstalledForItsWholeTime) {
  const struct {
    const char* name;
    int bgmId;
    Lines entering;
  } cases[] = {
      // The music a play left playing is stopped first.
      {"music", 11, {"stopMusic", "prepareMusic 11 loop", "startMusic"}},
      {"no music at all: only stopped, and logged", -1, {"stopMusic"}},
  };
  CUserInputStatusTransmitter& transmitter = CUserInputStatusTransmitter::getInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Writing fBgmId directly lets the visit use the case's id without loading anything again.
    CSelectMusicSound::getInstance().fBgmId = c.bgmId;
    RecordingSound& sound = recordingSound();
    sound.fCalls.clear();
    restartDebugLog();
    {
      ScreenVisit visit;
      EXPECT_EQ(sound.fCalls, c.entering);
      EXPECT_EQ(transmitter.fListener.load(), &onSelectTouch);
      visit.pass();
      // The calls are cleared after one pass, so the check after the block sees only what leaving
      // does.
      sound.fCalls.clear();
    }
    EXPECT_EQ(sound.fCalls, Lines{"stopMusic"});
    EXPECT_EQ(transmitter.fListener.load(), nullptr);
    // The debug log names the missing music exactly when the visit ran with id -1.
    EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt").find("no select music") != std::string::npos, c.bgmId == -1);
  }

  // A listener another screen installed meanwhile stays.
  {
    ScreenVisit visit;
    // The listener is installed while the visit is still open, so the visit's destructor, which
    // calls leaveScreen, runs after it.
    transmitter.fListener = &otherListener;
  }
  EXPECT_EQ(transmitter.fListener.load(), &otherListener);
  transmitter.fListener = nullptr;
}

TEST_F(SelectMusicSoundTest, ATapWhileTheMusicStartsCounts) {
  // fWhileStarting runs inside startMusic, which enterScreen calls. The click on the decide button
  // therefore lands before the first pass, and that pass already leaves for play.
  recordingSound().fWhileStarting = [] { click(612, 230); };  // the decide button
  ScreenVisit visit;
  recordingSound().fWhileStarting = nullptr;
  EXPECT_EQ(visit.pass(), CDisplayAdmin::Pass::kLeave);
  EXPECT_EQ(visit.fNextMode, CDisplayAdmin::kNextPlay);
}

}  // namespace
}  // namespace musicSelect::test
