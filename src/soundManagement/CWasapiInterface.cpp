#include "soundManagement/CWasapiInterface.h"

#include <utility>

#include "platform/kit/KitInput.h"
#include "soundManagement/wasapiLib/CWaveData.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"
#include "utility/DebugLog.h"

namespace soundManagement {

using wasapiLib::CWasapi;

boost::shared_ptr<CWasapi> CWasapiInterface::processEngine() {
  static const boost::shared_ptr<CWasapi> engine(new CWasapi());
  return engine;
}

CWasapiInterface::CWasapiInterface() : CWasapiInterface(processEngine()) {}

CWasapiInterface::CWasapiInterface(boost::shared_ptr<CWasapi> engine) : fEngine(std::move(engine)) {}

CWasapiInterface::~CWasapiInterface() { endRenderThread(); }

bool CWasapiInterface::isAvailable() { return fEngine->available; }

bool CWasapiInterface::isSoundId(int soundId, int line) const {
  if (soundId < 0 || static_cast<std::size_t>(soundId) >= g_soundBufferList.size()) {
    writeDebugLog("%s:%d:soundId exceed list size or soundId < 0. soundId:%d\n", VK_SOURCE_PATH, line, soundId);
    return false;
  }
  return true;
}

int CWasapiInterface::storeBuffer(std::vector<std::int16_t> buffer) {
  if (fFreeSoundIds.empty()) {
    g_soundBufferList.push_back(std::move(buffer));
    return static_cast<int>(g_soundBufferList.size() - 1);
  }
  const int soundId = fFreeSoundIds.back();
  fFreeSoundIds.pop_back();
  g_soundBufferList[static_cast<std::size_t>(soundId)] = std::move(buffer);
  return soundId;
}

int CWasapiInterface::loadSound(const std::string& path) {
  writeDebugLog("soundfile read start:%s\n", path.c_str());
  std::vector<std::int16_t> buffer;
  {
    CWaveData record;
    if (!record.load(path)) {
      writeDebugLog("%s:%d:Failed to read soundFile %s\n", VK_SOURCE_PATH, __LINE__, path.c_str());
      return kNoSoundId;
    }
    if (!fEngine->create_wave_data(record, buffer)) {
      writeDebugLog("%s:%d:Failed to create soundBuffer %s\n", VK_SOURCE_PATH, __LINE__, path.c_str());
      return kNoSoundId;
    }
  }
  const int soundId = storeBuffer(std::move(buffer));
  writeDebugLog("soundfile read end:%s\n", path.c_str());
  return soundId;
}

bool CWasapiInterface::deleteSound(int soundId) {
  writeDebugLog("delete soundBuffer start:%d\n", soundId);
  if (!isSoundId(soundId, __LINE__)) {
    return false;
  }
  std::vector<std::int16_t>& buffer = g_soundBufferList[static_cast<std::size_t>(soundId)];
  if (!buffer.empty()) {
    std::vector<std::int16_t>().swap(buffer);
    fFreeSoundIds.push_back(soundId);
    writeDebugLog("delete soundBuffer end\n");
  }
  return true;
}

int CWasapiInterface::createNoSoundId(std::uint32_t milliseconds) {
  writeDebugLog("waveCleanData create start:%lu\n", static_cast<unsigned long>(milliseconds));
  std::vector<std::int16_t> buffer;
  {
    CWaveData record;
    if (!fEngine->create_clean_wave_data(record, milliseconds)) {
      writeDebugLog("%s:Failed to create all zero soundData\n", "CWasapiInterface::createNoSoundId");
      return kNoSoundId;
    }
    if (!fEngine->create_wave_data(record, buffer)) {
      return kNoSoundId;
    }
  }
  const int soundId = storeBuffer(std::move(buffer));
  writeDebugLog("createNoSoundId end\n");
  return soundId;
}

bool CWasapiInterface::playSound(int soundId) {
  if (!isSoundId(soundId, __LINE__)) {
    return false;
  }
  fEngine->mix(g_soundBufferList[static_cast<std::size_t>(soundId)]);
  return true;
}

bool CWasapiInterface::saveOutput(const std::string& path) {
  CWaveData record;
  if (!fEngine->get_played_wave_data(record)) {
    writeDebugLog("%s:%d:Failed to create waveData %s\n", VK_SOURCE_PATH, __LINE__, path.c_str());
    return false;
  }
  if (!record.save(path)) {
    writeDebugLog("%s:%d:Failed to save waveData %s\n", VK_SOURCE_PATH, __LINE__, path.c_str());
    return false;
  }
  return true;
}

bool CWasapiInterface::prepareMusic(int soundId, bool loop) {
  if (!isSoundId(soundId, __LINE__)) {
    return false;
  }
  endRenderThread();
  g_wasapiLoopFlag = loop;
  fRenderThreadEnded = false;
  fRenderThread = std::thread(&CWasapiInterface::runMusicThread, this,
                              &g_soundBufferList[static_cast<std::size_t>(soundId)]);
  return waitUntilArmed();
}

bool CWasapiInterface::waitUntilArmed() {
  for (int check = 0; check <= kArmedChecks; ++check) {
    if (fEngine->armed) {
      return true;
    }
    if (fRenderThreadEnded) {
      LOG_WRN("music refused by the render thread");
      return false;
    }
    WaitMilliseconds(kArmedCheckMilliseconds);
  }
  return false;
}

void CWasapiInterface::runMusicThread(const std::vector<std::int16_t>* music) {
  if (fEngine->available) {
    try {
      fEngine->play(*music);
    } catch (const std::exception&) {
      writeDebugLog("%s:%d: Exception: audio play error\n", VK_SOURCE_PATH, __LINE__);
      stopEngine();
    }
  } else if (fEngine->last_error) {
    writeDebugLog("%s:%d: Exception: audio stop error\n", VK_SOURCE_PATH, __LINE__);
  }
  fRenderThreadEnded = true;
}

void CWasapiInterface::stopEngine() {
  if (fEngine->available) {
    fEngine->playing = false;
    fEngine->started = false;
  }
}

bool CWasapiInterface::stopMusic() {
  std::lock_guard lock(fMutex);
  if (!fEngine->available) {
    return false;
  }
  fEngine->playing = false;
  fEngine->started = false;
  return true;
}

bool CWasapiInterface::startMusic() {
  if (!fEngine->available) {
    return false;
  }
  fEngine->started = true;
  return true;
}

// One render thread at a time: a music still playing is told to stop, and the thread is joined (it ends within
// about a period of the stop, or after the lead-in when it was still at its gate).
void CWasapiInterface::endRenderThread() {
  if (!fRenderThread.joinable()) {
    return;
  }
  if (!fRenderThreadEnded) {
    stopMusic();
  }
  fRenderThread.join();
}

}  // namespace soundManagement
