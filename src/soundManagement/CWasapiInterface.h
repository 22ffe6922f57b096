// The sound interface over the exclusive-mode engine: every loaded sound is kept already converted to the device
// format under an id (freed ids are reused, most recent first); effects are handed to the render thread, which mixes
// them into the playing music; the music is played by one render thread that prepareMusic starts, startMusic
// releases and stopMusic ends; saveOutput writes what was played as a WAV file, once that thread has ended. When the
// device fails for good, the interface closes it, says so once and goes on through the kit's sound: every id it
// handed out then stands for the kit's sound of the same file, and nothing more is recorded.
#pragma once

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "soundManagement/ISoundInterface.h"
#include "soundManagement/wasapiLib/CWasapi.h"

namespace soundManagement {

class CWasapiInterface : public ISoundInterface {
 public:
  // prepareMusic's wait for the render thread: this many checks, 10 ms apart.
  static constexpr int kArmedChecks = 20000;
  static constexpr int kArmedCheckMilliseconds = 10;

  // Over the process's one engine, built by the first interface.
  CWasapiInterface();
  // Over a given engine.
  explicit CWasapiInterface(boost::shared_ptr<wasapiLib::CWasapi> engine);
  // Stops the music and joins the render thread.
  ~CWasapiInterface() override;

  // The result that ended the engine's set-up; S_OK when it kept none (the engine plays, or it failed before its
  // device was asked).
  HRESULT setUpResult() const;

  bool isAvailable() override;
  // loadSound, deleteSound, createNoSoundId, saveOutput and prepareMusic are the main thread's, called where the
  // screen may show a message: the first of them after a music ended on a device that failed for good turns the
  // interface over to the kit's sound (and shows why). playSound, stopMusic and startMusic only follow that turn.
  int loadSound(const std::string& path) override;
  bool lastLoadWasTooLong() const override { return fLastLoadTooLong; }
  bool deleteSound(int soundId) override;
  int createNoSoundId(std::uint32_t milliseconds) override;
  bool playSound(int soundId) override;
  // Ends the render thread first (a music still playing stops), so that what it wrote is all there. False, writing
  // nothing, once a music ended on a device error: the play buffer then holds sound never heard.
  bool saveOutput(const std::string& path) override;
  // True when that saveOutput turned the interface over to the kit's sound: its message told why already.
  bool saveFailureExplained() const override;
  // True once the render thread holds the music at its start gate; false at once when the id names no sound or
  // the render thread refuses the music (shorter than two periods, no memory for its copy).
  bool prepareMusic(int soundId, bool loop) override;
  bool stopMusic() override;
  bool startMusic() override;

  wasapiLib::CWasapi& engine() { return *fEngine; }

 private:
  static boost::shared_ptr<wasapiLib::CWasapi> processEngine();
  void runMusicThread(const std::vector<std::int16_t>* music);
  void stopEngine();
  void endRenderThread();
  bool waitUntilArmed();
  bool isSoundId(int soundId, int line) const;
  int loadIntoEngine(const std::string& path);
  int storeBuffer(std::vector<std::int16_t> buffer);
  int storeSound(std::vector<std::int16_t> buffer, std::string origin);
  bool mayRecord() const;
  bool useFallbackIfDeviceLost();
  void makeEverySoundAgainForFallback();
  int storeFallbackSound(int fallbackId, std::string origin);
  bool deleteFallbackSound(int soundId);
  int fallbackIdOf(int soundId);

  std::vector<int> fFreeSoundIds;
  std::recursive_mutex fMutex;  // serialises stopMusic
  boost::shared_ptr<wasapiLib::CWasapi> fEngine;
  std::thread fRenderThread;
  std::atomic<bool> fRenderThreadEnded{true};
  std::atomic<bool> fMusicFailed{false};  // the last render thread ended on a device error
  bool fLastLoadTooLong = false;

  // The main thread's: by id, the file each sound was loaded from ("" for silence), so that the kit can make it again;
  // none for an id this interface did not make.
  std::vector<std::optional<std::string>> fSoundOrigins;
  // Made on the main thread when the device is lost; from then on every operation goes to it.
  std::unique_ptr<ISoundInterface> fFallback;
  std::atomic<bool> fOnFallback{false};
  // Effects on the engine hold it shared; the turn to the fallback holds it alone while it closes the device.
  std::shared_mutex fDeviceUse;
  std::atomic<bool> fFallbackHasMusic{false};  // the fallback was given a music to stop
  bool fSaveFailureExplained = false;  // the main thread's: the last saveOutput made the turn
  std::mutex fFallbackIdsMutex;  // effects read the table on their own threads while the main thread loads
  std::vector<int> fFallbackIds;  // by id: the fallback's id of the same sound; kNoSoundId for none
};

}  // namespace soundManagement
