#include "soundManagement/CWasapiInterface.h"

#include <new>
#include <utility>

#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "platform/kitsound/KitSound.h"
#include "soundManagement/CDirectSoundInterface.h"
#include "soundManagement/SoundLoadFailureLog.h"
#include "soundManagement/wasapiLib/CWaveData.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"

namespace soundManagement {

using wasapiLib::CWasapi;

namespace {

// Nine lines at most: as many as the dialog holds.
constexpr const char* kDeviceLostMessage =
    "ERROR: 音遅延なしの環境(WASAPI排他モード環境)で音が出せなくなりました。\n\n"
    "サウンドデバイスへの出力が失敗しました(デバイスが外れた、\n"
    "書き込めないなど)。デバイス名と理由はログにあります。\n\n"
    "このまま通常の音声出力で続けます(音が少し遅れます)。\n\n";

}  // namespace

boost::shared_ptr<CWasapi> CWasapiInterface::processEngine() {
  static const boost::shared_ptr<CWasapi> engine(new CWasapi());
  return engine;
}

CWasapiInterface::CWasapiInterface() : CWasapiInterface(processEngine()) {}

CWasapiInterface::CWasapiInterface(boost::shared_ptr<CWasapi> engine) : fEngine(std::move(engine)) {}

CWasapiInterface::~CWasapiInterface() { endRenderThread(); }

HRESULT CWasapiInterface::setUpResult() const { return fEngine->last_error ? fEngine->last_error->code() : S_OK; }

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

int CWasapiInterface::storeSound(std::vector<std::int16_t> buffer, std::string origin) {
  const int soundId = storeBuffer(std::move(buffer));
  const auto index = static_cast<std::size_t>(soundId);
  if (fSoundOrigins.size() <= index) {
    fSoundOrigins.resize(index + 1);
  }
  fSoundOrigins[index] = std::move(origin);
  return soundId;
}

int CWasapiInterface::loadSound(const std::string& path) {
  useFallbackIfDeviceLost();
  fLastLoadTooLong = false;
  if (fOnFallback) {
    const int soundId = storeFallbackSound(fFallback->loadSound(path), path);
    fLastLoadTooLong = fFallback->lastLoadWasTooLong();
    return soundId;
  }
  writeDebugLog("soundfile read start:%s\n", path.c_str());
  try {
    return loadIntoEngine(path);
  } catch (const std::bad_alloc&) {
    logSoundNotLoaded(path, "no memory to hold it");
    return kNoSoundId;
  }
}

// Decoded, copied into a record, converted to the device's format and stored under a new id.
int CWasapiInterface::loadIntoEngine(const std::string& path) {
  std::vector<std::int16_t> buffer;
  {
    CWaveData record;
    if (!record.load(path)) {
      fLastLoadTooLong = record.loadFailure().kind == SoundLoadFailure::kTooLong;
      writeDebugLog("%s:%d:Failed to read soundFile %s\n", VK_SOURCE_PATH, __LINE__, path.c_str());
      logSoundNotLoaded(path, record.loadFailure().reason);
      return kNoSoundId;
    }
    if (!fEngine->create_wave_data(record, buffer)) {
      writeDebugLog("%s:%d:Failed to create soundBuffer %s\n", VK_SOURCE_PATH, __LINE__, path.c_str());
      logSoundNotLoaded(path, IsWindowClosed() != 0 ? kSoundLoadClosedReason
                                                    : "the engine cannot convert it to the device's format");
      return kNoSoundId;
    }
  }
  const int soundId = storeSound(std::move(buffer), path);
  writeDebugLog("soundfile read end:%s\n", path.c_str());
  return soundId;
}

bool CWasapiInterface::deleteSound(int soundId) {
  useFallbackIfDeviceLost();
  writeDebugLog("delete soundBuffer start:%d\n", soundId);
  if (!isSoundId(soundId, __LINE__)) {
    return false;
  }
  if (fOnFallback) {
    return deleteFallbackSound(soundId);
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
  useFallbackIfDeviceLost();
  if (fOnFallback) {
    return storeFallbackSound(fFallback->createNoSoundId(milliseconds), "");
  }
  writeDebugLog("waveCleanData create start:%lu\n", static_cast<unsigned long>(milliseconds));
  // The play the silence would stand in for ends at once: minutes of it are not built first.
  if (IsWindowClosed() != 0) {
    writeDebugLog("%s:the window was closed: no silence is made\n", "CWasapiInterface::createNoSoundId");
    return kNoSoundId;
  }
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
  const int soundId = storeSound(std::move(buffer), "");
  writeDebugLog("createNoSoundId end\n");
  return soundId;
}

bool CWasapiInterface::playSound(int soundId) {
  {
    std::shared_lock deviceInUse(fDeviceUse);
    if (!fOnFallback) {
      if (!isSoundId(soundId, __LINE__)) {
        return false;
      }
      fEngine->mix(g_soundBufferList[static_cast<std::size_t>(soundId)]);
      return true;
    }
  }
  const int fallbackId = fallbackIdOf(soundId);
  return fallbackId != kNoSoundId && fFallback->playSound(fallbackId);
}

bool CWasapiInterface::saveOutput(const std::string& path) {
  endRenderThread();
  fSaveFailureExplained = useFallbackIfDeviceLost();
  if (!mayRecord()) {
    LOG_WRN("the recording is not written: the exclusive sound output failed: %s", path.c_str());
    return false;
  }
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

bool CWasapiInterface::saveFailureExplained() const { return fSaveFailureExplained; }

bool CWasapiInterface::prepareMusic(int soundId, bool loop) {
  useFallbackIfDeviceLost();
  if (fOnFallback) {
    fFallbackHasMusic = fFallback->prepareMusic(fallbackIdOf(soundId), loop);
    return fFallbackHasMusic;
  }
  if (!isSoundId(soundId, __LINE__)) {
    return false;
  }
  endRenderThread();
  g_wasapiLoopFlag = loop;
  fMusicFailed = false;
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
      fMusicFailed = true;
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

// After the turn, a stop before the fallback was given any music has nothing to stop: that is not a failure.
bool CWasapiInterface::stopMusic() {
  if (fOnFallback) {
    return !fFallbackHasMusic || fFallback->stopMusic();
  }
  std::lock_guard lock(fMutex);
  if (!fEngine->available) {
    return false;
  }
  fEngine->playing = false;
  fEngine->started = false;
  return true;
}

bool CWasapiInterface::startMusic() {
  if (fOnFallback) {
    return fFallback->startMusic();
  }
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

// The one place that decides whether what the engine holds may be written: only what the device really played.
bool CWasapiInterface::mayRecord() const { return !fOnFallback && !fMusicFailed; }

// A device that was only late or silent for a while is tried again with the next music; one that failed for good is
// left, once, for the kit's sound, and closed before the kit's sound opens anything: a card that failed but is still
// there (an I/O error, a USB hiccup) would stay held, and the sound server behind the kit's sound could not open it.
// Effects go to the fallback from the turn on (silent until its sounds are made). True when the turn was made now.
bool CWasapiInterface::useFallbackIfDeviceLost() {
  if (fOnFallback || !fMusicFailed || !fRenderThreadEnded || !fEngine->device_lost()) {
    return false;
  }
  endRenderThread();
  LOG_WRN("the exclusive sound output failed for good: every later sound plays through the kit's sound");
  fFallback = std::make_unique<CDirectSoundInterface>();
  {
    std::unique_lock noEffectOnTheDevice(fDeviceUse);
    fOnFallback = true;
    fEngine->close_device();
  }
  makeEverySoundAgainForFallback();
  showErrorMessage(kDeviceLostMessage);
  return true;
}

// Sounds loaded once and kept (the select screen's music and tap) play on through the kit under their old ids.
void CWasapiInterface::makeEverySoundAgainForFallback() {
  std::vector<int> fallbackIds(g_soundBufferList.size(), kNoSoundId);
  for (std::size_t soundId = 0; soundId < fSoundOrigins.size() && soundId < fallbackIds.size(); ++soundId) {
    const std::optional<std::string>& origin = fSoundOrigins[soundId];
    if (!origin || g_soundBufferList[soundId].empty()) {
      continue;
    }
    fallbackIds[soundId] = origin->empty() ? fFallback->createNoSoundId(0) : fFallback->loadSound(*origin);
  }
  std::lock_guard lock(fFallbackIdsMutex);
  fFallbackIds = std::move(fallbackIds);
}

// The id stays one of this interface's, so that ids made before and after the turn never meet; its buffer stays
// empty.
int CWasapiInterface::storeFallbackSound(int fallbackId, std::string origin) {
  if (fallbackId == kNoSoundId) {
    return kNoSoundId;
  }
  const int soundId = storeSound({}, std::move(origin));
  std::lock_guard lock(fFallbackIdsMutex);
  const auto index = static_cast<std::size_t>(soundId);
  if (fFallbackIds.size() <= index) {
    fFallbackIds.resize(index + 1, kNoSoundId);
  }
  fFallbackIds[index] = fallbackId;
  return soundId;
}

bool CWasapiInterface::deleteFallbackSound(int soundId) {
  int fallbackId = kNoSoundId;
  {
    std::lock_guard lock(fFallbackIdsMutex);
    const auto index = static_cast<std::size_t>(soundId);
    if (index < fFallbackIds.size()) {
      fallbackId = std::exchange(fFallbackIds[index], kNoSoundId);
    }
  }
  if (fallbackId != kNoSoundId) {
    fFallback->deleteSound(fallbackId);
    std::vector<std::int16_t>().swap(g_soundBufferList[static_cast<std::size_t>(soundId)]);
    fFreeSoundIds.push_back(soundId);
  }
  return true;
}

int CWasapiInterface::fallbackIdOf(int soundId) {
  std::lock_guard lock(fFallbackIdsMutex);
  if (soundId < 0 || static_cast<std::size_t>(soundId) >= fFallbackIds.size()) {
    return kNoSoundId;
  }
  return fFallbackIds[static_cast<std::size_t>(soundId)];
}

}  // namespace soundManagement
