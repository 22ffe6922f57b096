#include "playmode/CSoundForPlayMode.h"

#include "platform/kit/KitInput.h"
#include "playmode/SharedPlayState.h"
#include "soundManagement/CSoundInterfaceHolder.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/SettingFile.h"

namespace playmode {

namespace {
constexpr std::uint32_t kSilentMusicMilliseconds = 400000;
constexpr int kStartPollMilliseconds = 1;
}  // namespace

CSoundForPlayMode& CSoundForPlayMode::getInstance() {
  static CSoundForPlayMode instance;
  return instance;
}

int CSoundForPlayMode::initialize() {
  fSoundInterface = soundManagement::CSoundInterfaceHolder::getInstance().activeInterface();
  return 0;
}

int CSoundForPlayMode::loadMusic(const std::string& directory, const std::string& fileName,
                                 std::int32_t musicStartTime) {
  if (fSoundInterface == nullptr) {
    return 1;
  }
  if (fMusicId != soundManagement::ISoundInterface::kNoSoundId) {
    fSoundInterface->deleteSound(fMusicId);
  }
  fMusicFileName = fileName;
  fMusicDirectory = directory;
  fMusicStartTime = musicStartTime;
  fMusicId = fSoundInterface->loadSound(directory + "\\" + fileName);
  if (fMusicId == soundManagement::ISoundInterface::kNoSoundId) {
    fMusicId = fSoundInterface->createNoSoundId(kSilentMusicMilliseconds);
    if (fMusicId == soundManagement::ISoundInterface::kNoSoundId) {
      showErrorMessage("Soundファイルが読み込めません");
    }
  }
  return 1;
}

int CSoundForPlayMode::prepare() {
  if (fSoundInterface != nullptr) {
    fSoundInterface->stopMusic();
    fSoundInterface->prepareMusic(fMusicId, false);
  }
  return 0;
}

bool CSoundForPlayMode::startMusicIfDue(std::int32_t now) {
  const std::int32_t playStartTime = g_sharedPlayState.fPlayStartTime;
  if (playStartTime == kUnsetPlayTime) {
    return false;
  }
  const std::int32_t offset = g_runtimeSettings.SOUND_OFFSET;
  const std::int32_t playTime = now - playStartTime - offset;
  if (playTime <= fMusicStartTime) {
    return false;
  }
  if (fSoundInterface != nullptr) {
    fSoundInterface->startMusic();
  }
  writeDebugLog("START:%d soundStartTime:%d offset:%d\n", playTime, fMusicStartTime, offset);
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

int CSoundForPlayMode::playJudgeSound(std::int32_t /*kind*/, std::int32_t /*player*/) { return 1; }

int CSoundForPlayMode::stop() {
  if (fSoundInterface != nullptr) {
    fSoundInterface->stopMusic();
  }
  return 1;
}

}  // namespace playmode
