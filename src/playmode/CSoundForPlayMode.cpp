#include "playmode/CSoundForPlayMode.h"

#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "playmode/RecordingPath.h"
#include "playmode/SharedPlayState.h"
#include "playmode/judge/JudgeTiming.h"
#include "soundManagement/CSoundInterfaceHolder.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/SettingFile.h"

namespace playmode {

namespace {

using soundManagement::ISoundInterface;

constexpr std::uint32_t kSilentMusicMilliseconds = 400000;
// A music refused for its length is told, as the play then runs without it; any other music that cannot be read
// is replaced by silence without a word.
constexpr const char* kMusicTooLongMessage =
    "Soundファイルが30分を超えるため読み込めませんでした。\n音なしでプレイします。";
constexpr int kStartPollMilliseconds = 1;

// Kit milliseconds of the last judge sound of either player and any kind; only touched under the judge's mutex.
std::int32_t g_lastJudgeSoundTime = -10000;

// By kind: JUST, GREAT, GOOD.
constexpr const char* kOwnSoundFiles[] = {"./sound/just.wav", "./sound/great.wav", "./sound/good.wav"};
constexpr const char* kRivalSoundFiles[] = {"./sound/justRival.wav", "./sound/greatRival.wav",
                                            "./sound/goodRival.wav"};

}  // namespace

CSoundForPlayMode& CSoundForPlayMode::getInstance() {
  static CSoundForPlayMode instance;
  return instance;
}

// Ids belong to the interface that gave them: none is kept over a change of interface.
int CSoundForPlayMode::initialize() {
  fSoundInterface = soundManagement::CSoundInterfaceHolder::getInstance().activeInterface();
  fMusicId = ISoundInterface::kNoSoundId;
  fOwnSounds.fill(ISoundInterface::kNoSoundId);
  fRivalSounds.fill(ISoundInterface::kNoSoundId);
  return 0;
}

int CSoundForPlayMode::loadMusic(const std::string& directory, const std::string& fileName,
                                 std::int32_t musicStartTime) {
  if (fSoundInterface == nullptr) {
    return 1;
  }
  if (fMusicId != ISoundInterface::kNoSoundId) {
    fSoundInterface->deleteSound(fMusicId);
  }
  fMusicFileName = fileName;
  fMusicDirectory = directory;
  fMusicStartTime = musicStartTime;
  const std::string path = directory + "\\" + fileName;
  fMusicId = fSoundInterface->loadSound(path);
  // A load stopped by the window's close: the play ends before it starts, with no silence to make first.
  if (fMusicId != ISoundInterface::kNoSoundId || IsWindowClosed() != 0) {
    return 1;
  }
  const bool tooLong = fSoundInterface->lastLoadWasTooLong();
  fMusicId = fSoundInterface->createNoSoundId(kSilentMusicMilliseconds);
  if (tooLong) {
    LOG_WRN("the music %s is longer than 30 minutes: the play runs in silence", path.c_str());
    showErrorMessage(kMusicTooLongMessage);
  } else if (fMusicId == ISoundInterface::kNoSoundId) {
    showErrorMessage("Soundファイルが読み込めません");
  }
  return 1;
}

int CSoundForPlayMode::prepare() {
  if (fSoundInterface != nullptr) {
    freeJudgeSounds();
    loadJudgeSounds();
    fSoundInterface->stopMusic();
    if (fMusicId != ISoundInterface::kNoSoundId) {
      fSoundInterface->prepareMusic(fMusicId, false);
    } else {
      LOG_WRN("no music to prepare: the play runs without one");
    }
  }
  fJustWindow = g_runtimeSettings.ALLOWEDTIME_JUSTSOUND;
  fGreatGoodWindow = g_runtimeSettings.ALLOWEDTIME_GRGDSOUND;
  return 0;
}

// A rival sound that stands in for a missing one shares its id with the own sound: it is freed once.
void CSoundForPlayMode::freeJudgeSounds() {
  for (std::size_t kind = 0; kind < fOwnSounds.size(); ++kind) {
    if (fOwnSounds[kind] != ISoundInterface::kNoSoundId) {
      fSoundInterface->deleteSound(fOwnSounds[kind]);
    }
    if (fRivalSounds[kind] != ISoundInterface::kNoSoundId && fRivalSounds[kind] != fOwnSounds[kind]) {
      fSoundInterface->deleteSound(fRivalSounds[kind]);
    }
  }
}

// Player 1's three, then player 2's; a missing rival sound falls back to the own one, a missing own one stays
// silent.
void CSoundForPlayMode::loadJudgeSounds() {
  for (std::size_t kind = 0; kind < fOwnSounds.size(); ++kind) {
    fOwnSounds[kind] = fSoundInterface->loadSound(kOwnSoundFiles[kind]);
  }
  for (std::size_t kind = 0; kind < fRivalSounds.size(); ++kind) {
    fRivalSounds[kind] = fSoundInterface->loadSound(kRivalSoundFiles[kind]);
    if (fRivalSounds[kind] == ISoundInterface::kNoSoundId) {
      fRivalSounds[kind] = fOwnSounds[kind];
    }
  }
}

bool CSoundForPlayMode::startMusicIfDue(std::int32_t now) {
  const std::int32_t playStartTime = g_sharedPlayState.fPlayStartTime;
  if (playStartTime == kUnsetPlayTime) {
    return false;
  }
  const std::int32_t offset = g_runtimeSettings.SOUND_OFFSET;
  // In 64 bits: no offset and no clock value can make the difference wrap round.
  const std::int64_t playTime = std::int64_t{now} - playStartTime - offset;
  if (playTime <= fMusicStartTime) {
    return false;
  }
  if (fMusicId == ISoundInterface::kNoSoundId) {
    LOG_WRN("no music to start at %lld", static_cast<long long>(playTime));
    return true;
  }
  if (fSoundInterface != nullptr) {
    fSoundInterface->startMusic();
  }
  writeDebugLog("START:%lld soundStartTime:%d offset:%d\n", static_cast<long long>(playTime), fMusicStartTime,
                offset);
  return true;
}

int CSoundForPlayMode::startMusicAtTime() {
  while (!startMusicIfDue(GetNowMilliseconds())) {
    if (anyPlayWorkerEnded()) {
      writeDebugLog("%s: the play ended before its music started.\n", "playmode::CSoundForPlayMode::startMusicAtTime");
      return 0;
    }
    WaitMilliseconds(kStartPollMilliseconds);
  }
  return 1;
}

int CSoundForPlayMode::playJudgeSound(std::int32_t kind, std::int32_t player) {
  const std::int32_t now = GetNowMilliseconds();
  const std::int32_t window = kind == judge::kJust ? fJustWindow : fGreatGoodWindow;
  if (static_cast<std::int64_t>(now) - g_lastJudgeSoundTime < window) {
    return 0;
  }
  if (kind >= judge::kJust && kind <= judge::kGood && fSoundInterface != nullptr) {
    const int soundId = (player == 1 ? fOwnSounds : fRivalSounds)[static_cast<std::size_t>(kind)];
    if (soundId != ISoundInterface::kNoSoundId) {
      fSoundInterface->playSound(soundId);
    }
  }
  g_lastJudgeSoundTime = now;
  return 1;
}

int CSoundForPlayMode::stop() {
  if (fSoundInterface != nullptr) {
    fSoundInterface->stopMusic();
  }
  return 1;
}

int CSoundForPlayMode::saveRecording() {
  if (!g_runtimeSettings.OUTPUT_PLAY) {
    return 1;
  }
  const std::string path = recordingPathFor(fMusicDirectory, fMusicFileName);
  if (!mayWriteRecordingAt(path)) {
    LOG_WRN("the recording is not written: a file the game did not write has its name: %s", path.c_str());
  } else if (fSoundInterface != nullptr && fSoundInterface->saveOutput(path)) {
    return 1;
  } else if (fSoundInterface != nullptr && fSoundInterface->saveFailureExplained()) {
    return 1;  // the sound output's own message told why: one message is enough
  }
  showErrorMessage("プレイ時の音が出力できませんでした");
  return 1;
}

}  // namespace playmode
