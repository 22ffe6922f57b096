#include "soundManagement/CDirectSoundInterface.h"

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kitsound/KitSound.h"
#include "soundManagement/SoundLoadFailureLog.h"
#include "utility/DebugLog.h"

namespace soundManagement {

namespace {

constexpr int kPlayBuffers = 3;  // judge sounds overlap up to three times
constexpr int kFromStart = 1;

bool kitSucceeded(int kitResult, int line) {
  if (kitResult == -1) {
    writeDebugLog("%s:%d: Failed to playSoundMem\n", VK_SOURCE_PATH, line);
    return false;
  }
  return true;
}

}  // namespace

// Whether the kit's sound could really open an output: a machine without any is told so, not sent after a sound
// server that is not there.
bool CDirectSoundInterface::isAvailable() { return CheckSoundOutput() == 1; }

int CDirectSoundInterface::loadSound(const std::string& path) {
  const int soundId = LoadSoundFile(path.c_str(), kPlayBuffers);
  fLastLoadTooLong = soundId == -1 && GetLastSoundLoadFailure() == SoundLoadFailure::kTooLong;
  writeDebugLog("DxSoundfile read:%s id:%d\n", path.c_str(), soundId);
  if (soundId == kNoSoundId) {
    logSoundNotLoaded(path, GetLastSoundLoadReason());
  }
  return soundId;
}

bool CDirectSoundInterface::deleteSound(int soundId) {
  if (soundId == kSilentSoundId) {
    return true;
  }
  return DeleteKitHandle(soundId) == 0;
}

int CDirectSoundInterface::createNoSoundId(std::uint32_t) { return kSilentSoundId; }

bool CDirectSoundInterface::playSound(int soundId) {
  return kitSucceeded(playSoundMem(soundId, kPlayBack, kFromStart), __LINE__);
}

bool CDirectSoundInterface::saveOutput(const std::string&) { return false; }

bool CDirectSoundInterface::prepareMusic(int soundId, bool loop) {
  fMusicId = soundId;
  fLoop = loop;
  if (soundId == kNoSoundId) {
    // Nothing to play: the start that follows must not pick up an earlier music.
    LOG_WRN("music refused: sound id %d names no sound", soundId);
    return false;
  }
  return true;
}

bool CDirectSoundInterface::stopMusic() { return kitSucceeded(StopSoundHandle(fMusicId), __LINE__); }

bool CDirectSoundInterface::startMusic() {
  WaitMilliseconds(kMusicStartDelayMilliseconds);
  return kitSucceeded(playSoundMem(fMusicId, fLoop ? kPlayLoop : kPlayBack, kFromStart), __LINE__);
}

}  // namespace soundManagement
