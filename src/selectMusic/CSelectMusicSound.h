// The sounds of the music select screen: the interface they play on, the background music and the tap effect that
// the chart list plays when a cell is tapped. Set once at start-up on the main thread, before any listener runs;
// read afterwards from the main thread and the mouse polling thread.
#pragma once

#include <cstdint>

#include "soundManagement/ISoundInterface.h"

namespace musicSelect {

class CSelectMusicSound {
 public:
  static CSelectMusicSound& getInstance();

  soundManagement::ISoundInterface* fSoundInterface = nullptr;  // none until set up
  std::int32_t fBgmId = soundManagement::ISoundInterface::kNoSoundId;
  std::int32_t fEffectId = soundManagement::ISoundInterface::kNoSoundId;

 private:
  CSelectMusicSound() = default;
};

}  // namespace musicSelect
