// The play's music: loads the chart's music (silence in its place when it cannot be loaded), starts it when the play
// clock reaches the chart's music start shifted by the SOUND_OFFSET setting, and stops it at the end of the play.
// Everything goes through the active sound interface of the sound holder.
#pragma once

#include <cstdint>
#include <string>

#include "soundManagement/ISoundInterface.h"

namespace playmode {

class CSoundForPlayMode {
 public:
  static CSoundForPlayMode& getInstance();

  // Takes the active sound interface. 0.
  int initialize();
  // Main thread, per play: the music file in the chart's folder ("\" between them) and the play time at which the
  // music is to start. 1.
  int loadMusic(const std::string& directory, const std::string& fileName, std::int32_t musicStartTime);
  // Main thread, per play, after loadMusic: the music ready to start. 0.
  int prepare();
  // Main thread: blocks until the play clock is set and the music's time has come, then starts it. 1; 0 when a
  // play worker ended first (a play that failed before its clock ran), without starting anything.
  int startMusicAtTime();
  // Starts the music when its time has come at the kit's millisecond `now`. True once started.
  bool startMusicIfDue(std::int32_t now);
  // Judge's mutex: the judge sound of that kind for that player. 1 played; 0 held back by the rate limit.
  int playJudgeSound(std::int32_t kind, std::int32_t player);
  // Main thread, at the end of every play. 1.
  int stop();

 private:
  CSoundForPlayMode() = default;

  soundManagement::ISoundInterface* fSoundInterface = nullptr;
  int fMusicId = soundManagement::ISoundInterface::kNoSoundId;
  std::int32_t fMusicStartTime = -1;
  std::string fMusicFileName;
  std::string fMusicDirectory;
};

}  // namespace playmode
