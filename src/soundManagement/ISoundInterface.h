// The one abstract sound interface through which every sound of the game plays: music, judge sounds and menu
// effects. Sounds are known by an int id handed out by loadSound or createNoSoundId; kNoSoundId (-1) means none.
// Paths are bytes in the system code page (CP932).
#pragma once

#include <cstdint>
#include <string>

namespace soundManagement {

class ISoundInterface {
 public:
  static constexpr int kNoSoundId = -1;

  ISoundInterface() = default;
  ISoundInterface(const ISoundInterface&) = delete;
  ISoundInterface& operator=(const ISoundInterface&) = delete;
  virtual ~ISoundInterface() = default;

  // The interface can play.
  virtual bool isAvailable() = 0;
  // Loads a WAV, Ogg Vorbis or MP3 file. The sound id; kNoSoundId on failure.
  virtual int loadSound(const std::string& path) = 0;
  // Whether the last loadSound failed because the sound is longer than any sound may be (30 minutes), so that the
  // user can be told why the music is missing.
  virtual bool lastLoadWasTooLong() const { return false; }
  // Frees a loaded sound.
  virtual bool deleteSound(int soundId) = 0;
  // A silent sound of that length, used in place of a music file that cannot be loaded. Id; kNoSoundId.
  virtual int createNoSoundId(std::uint32_t milliseconds) = 0;
  // Plays the sound once, as an effect over whatever plays.
  virtual bool playSound(int soundId) = 0;
  // Writes what was played as a WAV file.
  virtual bool saveOutput(const std::string& path) = 0;
  // After a saveOutput that gave false: the interface has shown the user why already (its device failed for good),
  // so the caller adds no message of its own.
  virtual bool saveFailureExplained() const { return false; }

  // Music, always in this order: stopMusic, prepareMusic, startMusic when the music is to begin, stopMusic.
  virtual bool prepareMusic(int soundId, bool loop) = 0;
  virtual bool stopMusic() = 0;
  virtual bool startMusic() = 0;
};

}  // namespace soundManagement
