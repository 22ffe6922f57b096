// The fallback sound interface: every operation goes straight to the kit's own sound functions, whose handles are
// the sound ids. It serves whenever the exclusive-mode engine cannot be used. It cannot record what was played.
#pragma once

#include <atomic>

#include "soundManagement/ISoundInterface.h"

namespace soundManagement {

class CDirectSoundInterface : public ISoundInterface {
 public:
  // The id of the silent sound: the kit refuses to play it, so nothing is heard.
  static constexpr int kSilentSoundId = -2;
  // Lead-in between the start request and the music's first sample.
  static constexpr int kMusicStartDelayMilliseconds = 100;

  bool isAvailable() override;
  int loadSound(const std::string& path) override;
  bool lastLoadWasTooLong() const override { return fLastLoadTooLong; }
  bool deleteSound(int soundId) override;
  int createNoSoundId(std::uint32_t milliseconds) override;
  bool playSound(int soundId) override;
  bool saveOutput(const std::string& path) override;
  bool prepareMusic(int soundId, bool loop) override;
  bool stopMusic() override;
  bool startMusic() override;

 private:
  // Set on the main thread, read by whichever thread stops the music.
  std::atomic<int> fMusicId{kNoSoundId};
  std::atomic<bool> fLoop{false};
  bool fLastLoadTooLong = false;
};

}  // namespace soundManagement
