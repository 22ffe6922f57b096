#include "selectMusic/CSelectMusicSound.h"

#include "soundManagement/CSoundInterfaceHolder.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"

namespace musicSelect {

namespace {
using soundManagement::ISoundInterface;
}  // namespace

CSelectMusicSound& CSelectMusicSound::getInstance() {
  static CSelectMusicSound instance;
  return instance;
}

int CSelectMusicSound::initialize() {
  fSoundInterface = soundManagement::CSoundInterfaceHolder::getInstance().activeInterface();
  if (fSoundInterface == nullptr) return 0;
  fBgmId = fSoundInterface->loadSound("./sound/selectbgm.ogg");
  if (fBgmId == ISoundInterface::kNoSoundId) {
    fBgmId = fSoundInterface->createNoSoundId(kSilentMusicMilliseconds);
    if (fBgmId == ISoundInterface::kNoSoundId) showErrorMessage("Soundファイルが読み込めません");
  }
  // A missing effect is not reported: each tap then fails silently.
  fEffectId = fSoundInterface->loadSound("./sound/selectEffect.mp3");
  return 0;
}

void CSelectMusicSound::playSelectMusic() {
  if (fSoundInterface == nullptr) return;
  fSoundInterface->stopMusic();
  if (fBgmId == ISoundInterface::kNoSoundId) {
    // Neither the music nor its silent stand-in could be made; the interface is never handed an id of no sound.
    writeDebugLog("%s: no select music to play.\n", "musicSelect::CSelectMusicSound::playSelectMusic");
    return;
  }
  fSoundInterface->prepareMusic(fBgmId, true);
  fSoundInterface->startMusic();
}

void CSelectMusicSound::stopSelectMusic() {
  if (fSoundInterface != nullptr) fSoundInterface->stopMusic();
}

}  // namespace musicSelect
