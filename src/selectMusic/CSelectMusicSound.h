// The sounds of the music select screen: the interface they play on, the background music that loops while the
// screen runs and the tap effect that the chart list plays when a cell is tapped. Set once at start-up on the main
// thread, before any listener runs; read afterwards from the main thread and the mouse polling thread.
#pragma once

#include <cstdint>

#include "soundManagement/ISoundInterface.h"

namespace musicSelect {

class CSelectMusicSound {
 public:
  static constexpr std::uint32_t kSilentMusicMilliseconds = 40000;

  static CSelectMusicSound& getInstance();

  // Main thread, once at start-up, while no music plays: takes the holder's active interface and loads the two
  // sounds; a missing music file is replaced by 40 s of silence, and the user is told only when that cannot be
  // made either. Always 0.
  int initialize();

  // Main thread. Ends any music still playing (the play's) and loops the select music; with no music to play it
  // only logs so.
  void playSelectMusic();
  // Main thread. Stops the select music.
  void stopSelectMusic();

  soundManagement::ISoundInterface* fSoundInterface = nullptr;  // none until set up
  std::int32_t fBgmId = soundManagement::ISoundInterface::kNoSoundId;
  std::int32_t fEffectId = soundManagement::ISoundInterface::kNoSoundId;

 private:
  CSelectMusicSound() = default;
};

}  // namespace musicSelect
