/*
 * Holds decoded sounds behind tagged, generation-checked handles in one table. Every access takes
 * the one mutex. The memory of a removed sound is released only after the lock is dropped. After
 * shutdown, add refuses new sounds until start. Handles from before shutdown stay dead, because
 * removeAll advanced each slot's generation.
 */
#include "platform/kitsound/DecodedSoundStore.h"

#include <algorithm>

DecodedSoundStore& DecodedSoundStore::instance() {
  // The store is never deleted, so no destructor runs at exit.
  static auto* store = new DecodedSoundStore;
  return *store;
}

int DecodedSoundStore::add(sounddecode::DecodedSound sound) {
  std::lock_guard lock(fMutex);
  if (fShutDown) return -1;
  return fSounds.add(std::make_unique<sounddecode::DecodedSound>(std::move(sound)));
}

int DecodedSoundStore::remove(int handle) {
  std::unique_ptr<sounddecode::DecodedSound> removed;
  {
    std::lock_guard lock(fMutex);
    removed = fSounds.remove(handle);
  }
  // `removed` is destroyed on return, after the lock_guard's scope has ended.
  return removed ? 0 : -1;  // freed outside the lock: a long song is hundreds of megabytes
}

int DecodedSoundStore::frameCount(int handle) const {
  std::lock_guard lock(fMutex);
  const sounddecode::DecodedSound* sound = fSounds.find(handle);
  return sound != nullptr ? sound->frameCount() : -1;
}

int DecodedSoundStore::format(int handle, int* channels, int* rate) const {
  std::lock_guard lock(fMutex);
  const sounddecode::DecodedSound* sound = fSounds.find(handle);
  if (sound == nullptr) return -1;
  if (channels != nullptr) *channels = sound->channels;
  if (rate != nullptr) *rate = sound->rate;
  return 0;
}

int DecodedSoundStore::readFrame(int handle, int frame, int* ch1, int* ch2) const {
  std::lock_guard lock(fMutex);
  const sounddecode::DecodedSound* sound = fSounds.find(handle);
  if (sound == nullptr || frame < 0 || frame >= sound->frameCount()) return -1;
  // Frames are interleaved two samples each. Frame 10 reads entries 20 and 21.
  const std::size_t at = 2 * static_cast<std::size_t>(frame);
  if (ch1 != nullptr) *ch1 = sound->frames[at];
  if (ch2 != nullptr) *ch2 = sound->frames[at + 1];
  return 0;
}

int DecodedSoundStore::readFrames(int handle, int firstFrame, int frameCount, std::int16_t* ch1,
                                  std::int16_t* ch2) const {
  if (firstFrame < 0 || frameCount < 0) return -1;
  std::lock_guard lock(fMutex);
  const sounddecode::DecodedSound* sound = fSounds.find(handle);
  if (sound == nullptr) return -1;
  // For example, take a 1000-frame sound. firstFrame 990 with frameCount 50 copies 10 frames.
  // firstFrame 1200 gives -200, which clamps to 0. ch1 and ch2 must not be null and must hold
  // `count` entries.
  const int count = std::clamp(sound->frameCount() - firstFrame, 0, frameCount);
  for (int frame = 0; frame < count; ++frame) {
    const std::size_t at = 2 * (static_cast<std::size_t>(firstFrame) + static_cast<std::size_t>(frame));
    ch1[frame] = sound->frames[at];
    ch2[frame] = sound->frames[at + 1];
  }
  return count;
}

void DecodedSoundStore::start() {
  std::lock_guard lock(fMutex);
  fShutDown = false;
}

void DecodedSoundStore::shutdown() {
  // Declared before the lock_guard, it is destroyed after the lock is released, so the sounds are
  // freed outside it.
  std::vector<std::unique_ptr<sounddecode::DecodedSound>> removed;  // freed after the lock is released
  std::lock_guard lock(fMutex);
  fShutDown = true;
  removed = fSounds.removeAll();
}
