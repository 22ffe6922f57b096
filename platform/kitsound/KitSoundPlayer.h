// The kit's own playback over SDL2_mixer: the mixer device (opened on the first load), the loaded sounds behind
// their handles, and the pool of mixer channels they sound on. Thread-safe: plays come from several threads, some
// holding their own locks, so a play only looks up the sound and starts a mixer channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/kitsound/HandleTable.h"
#include "platform/kitsound/KitSoundClip.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/kitsound/MixerFormat.h"
#include "platform/kitsound/SoundOutputs.h"

class KitSoundPlayer {
 public:
  // Lives until the process ends: static destructors may still hand it stale handles.
  static KitSoundPlayer& instance();

  // Blocks while converting the sound to the device's format and, the first time, while the device opens.
  // Handle; -1.
  int load(const sounddecode::DecodedSound& sound, int bufferCount);
  // Returns at once. 0; -1 for a handle that names no sound or an unknown play type.
  int play(int handle, int playType);
  int stop(int handle);
  int remove(int handle);
  int playingCount(int handle);
  // Blocks while the device opens the first time. The device is open (or opens now).
  bool outputAvailable() { return openMixer().has_value(); }
  // How many times the device was asked to open (each try makes ALSA look for its device again).
  int openAttempts() const { return fOpenAttempts; }
  // Any handle of the kit sound kind, live or freed.
  bool owns(int handle) const { return fClips.hasTag(handle); }
  // Frees every sound and closes the device for good.
  void shutdown();
  void start();  // accepts loads again after a shutdown (a new DxLib_Init)

 private:
  std::optional<MixerFormat> openMixer();
  // Under fOpenMutex. The device opened; SDL's audio is shut again when it did not.
  bool openDevice();
  // Under fMutex. Empty when the mixer cannot allocate more channels.
  std::vector<int> reserveChannels(int count);
  void releaseChannels(const std::vector<int>& channels);

  std::mutex fOpenMutex;  // opening and closing the device; taken before fMutex
  MixerFormat fFormat;    // valid while fOpen
  bool fShutDown = false;
  // The machine's sound outputs when the device last failed to open; none after it opened, or since start().
  std::optional<SoundOutputs> fFailedOn;
  std::atomic<int> fOpenAttempts{0};

  std::mutex fMutex;  // the sounds and the channel pool
  bool fOpen = false;  // written under both locks
  HandleTable<KitSoundClip> fClips{kKitSoundHandleTag};
  std::vector<bool> fChannelFree;  // one entry per mixer channel
};
