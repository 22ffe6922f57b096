// The sound interface over the exclusive-mode engine: every loaded sound is kept already converted to the device
// format under an id (freed ids are reused, most recent first); effects are mixed into the playing music on the
// caller's thread; the music is played by one render thread that prepareMusic starts, startMusic releases and
// stopMusic ends; saveOutput writes what was played as a WAV file.
#pragma once

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <mutex>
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
  int loadSound(const std::string& path) override;
  bool deleteSound(int soundId) override;
  int createNoSoundId(std::uint32_t milliseconds) override;
  bool playSound(int soundId) override;
  bool saveOutput(const std::string& path) override;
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
  int storeBuffer(std::vector<std::int16_t> buffer);

  std::vector<int> fFreeSoundIds;
  std::recursive_mutex fMutex;  // serialises stopMusic
  boost::shared_ptr<wasapiLib::CWasapi> fEngine;
  std::thread fRenderThread;
  std::atomic<bool> fRenderThreadEnded{true};
};

}  // namespace soundManagement
