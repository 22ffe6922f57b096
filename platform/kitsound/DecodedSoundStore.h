// The decoded sounds behind DecodeSoundToMemory's handles. Any thread; every call is answered at once.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/kitsound/HandleTable.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/sounddecode/DecodedSound.h"

class DecodedSoundStore {
 public:
  // Lives until the process ends: static destructors may still hand it stale handles.
  static DecodedSoundStore& instance();

  // -1 when the table is full or after shutdown.
  int add(sounddecode::DecodedSound sound);
  int remove(int handle);
  int frameCount(int handle) const;
  int format(int handle, int* channels, int* rate) const;
  // O(1): one lookup and one index.
  int readFrame(int handle, int frame, int* ch1, int* ch2) const;
  // Up to frameCount frames from firstFrame under one lock: the frames read; -1 for a bad handle or a negative
  // argument.
  int readFrames(int handle, int firstFrame, int frameCount, std::int16_t* ch1, std::int16_t* ch2) const;
  void shutdown();
  void start();  // accepts loads again after a shutdown (a new DxLib_Init)

 private:
  mutable std::mutex fMutex;
  HandleTable<sounddecode::DecodedSound> fSounds{kDecodedSoundHandleTag};
  bool fShutDown = false;
};
