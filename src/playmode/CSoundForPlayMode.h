// The play's sounds: loads the chart's music (silence in its place when it cannot be loaded) and the judge sounds of
// both players, starts the music when the play clock reaches the chart's music start shifted by the SOUND_OFFSET
// setting, plays judge sounds under one rate limit shared by both players, stops the music at the end of the play
// and, with OUTPUT_PLAY on, writes what was heard to a WAV file beside the chart's music. Everything goes through the
// active sound interface of the sound holder.
//
// Threads: the main thread loads, prepares, starts, stops and records; judge sounds come from the main thread (touch
// batches), the judge thread and the auto-player thread, always under the judge's mutex.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "soundManagement/ISoundInterface.h"

namespace playmode {

class CSoundForPlayMode {
 public:
  static CSoundForPlayMode& getInstance();
  CSoundForPlayMode(const CSoundForPlayMode&) = delete;
  CSoundForPlayMode& operator=(const CSoundForPlayMode&) = delete;

  // Once at start-up: takes the active sound interface of the holder (none when the holder names none), with no
  // sound loaded yet. 0.
  int initialize();
  // Main thread, per play, while no music plays: frees the last music and loads the file in the chart's folder
  // ("\" between them), or 400000 ms of silence in its place (none once the window is closed); a music refused for
  // being longer than 30 minutes is told on an error screen. musicStartTime: the play time (ms) at which the music
  // is to start. 1.
  int loadMusic(const std::string& directory, const std::string& fileName, std::int32_t musicStartTime);
  // Main thread, per play, after loadMusic and while no music plays: reloads the six judge sounds, makes the music
  // ready to start (without looping) and takes the two rate-limit windows from the settings. 0.
  int prepare();
  // Main thread: blocks until the play clock is set and the music's time has come, then starts it. 1; 0 when a
  // play worker ended first (a play that failed before its clock ran), without starting anything.
  int startMusicAtTime();
  // Starts the music when its time has come at the kit's millisecond `now`. True once started (or, without a
  // music, once its time has come).
  bool startMusicIfDue(std::int32_t now);
  // Judge's mutex: the judge sound of that kind (0 JUST, 1 GREAT, 2 GOOD; other kinds play nothing) for that
  // player (1 player 1, any other player 2). 1 played, or passed the rate limit; 0 held back by it.
  int playJudgeSound(std::int32_t kind, std::int32_t player);
  // Main thread, at the end of every play, before the play's threads are joined: stops the music. 1.
  int stop();
  // Main thread, after the play's threads are joined: with OUTPUT_PLAY on, writes what was heard as
  // "output_<music base name>.wav" in the chart's folder (RecordingPath.h); an error screen when that fails or a
  // file the game did not write is in its place, unless the sound interface's own message told why. 1.
  int saveRecording();

 private:
  // Judge sounds of one player, by kind: JUST, GREAT, GOOD.
  using JudgeSounds = std::array<int, 3>;

  CSoundForPlayMode() = default;
  void freeJudgeSounds();
  void loadJudgeSounds();

  soundManagement::ISoundInterface* fSoundInterface = nullptr;
  int fMusicId = soundManagement::ISoundInterface::kNoSoundId;
  JudgeSounds fOwnSounds{soundManagement::ISoundInterface::kNoSoundId, soundManagement::ISoundInterface::kNoSoundId,
                         soundManagement::ISoundInterface::kNoSoundId};
  JudgeSounds fRivalSounds = fOwnSounds;
  std::int32_t fMusicStartTime = -1;
  // Copies of ALLOWEDTIME_JUSTSOUND and ALLOWEDTIME_GRGDSOUND taken at prepare, in ms: a judge sound sooner than
  // this after the last one of any player and kind is held back.
  std::int32_t fJustWindow = 30;
  std::int32_t fGreatGoodWindow = 60;
  std::string fMusicFileName;
  std::string fMusicDirectory;
};

}  // namespace playmode
