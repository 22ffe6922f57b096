/*
 * Wraps one converted sample buffer in an SDL_mixer chunk and plays it on the mixer channels
 * reserved for it. create moves the samples into the clip first and only then quick-loads the
 * chunk over them, so the chunk points into fSamples, and the destructor halts the channels before
 * freeing the chunk. play picks a silent channel, or else the one whose play started earliest, by
 * comparing the per-channel stamps in fStartedAt, which are taken from the running counter fPlays.
 */
#include "platform/kitsound/KitSoundClip.h"

#include <SDL_mixer.h>

#include <algorithm>

std::unique_ptr<KitSoundClip> KitSoundClip::create(std::vector<std::uint8_t> samples, std::vector<int> channels) {
  // Plain new because the constructor is private; make_unique could not reach it.
  std::unique_ptr<KitSoundClip> clip(new KitSoundClip(std::move(samples), std::move(channels)));
  // An empty buffer gets no chunk: play then reports success without sounding, and the destructor
  // has nothing to free.
  if (!clip->fSamples.empty()) {
    // Mix_QuickLoad_RAW does not copy, so the chunk reads fSamples in place; the vector must not
    // be resized while the chunk lives.
    clip->fChunk = Mix_QuickLoad_RAW(clip->fSamples.data(), static_cast<Uint32>(clip->fSamples.size()));
    if (clip->fChunk == nullptr) return nullptr;
  }
  return clip;
}

KitSoundClip::KitSoundClip(std::vector<std::uint8_t> samples, std::vector<int> channels)
    : fSamples(std::move(samples)), fChannels(std::move(channels)), fStartedAt(fChannels.size(), 0) {}

KitSoundClip::~KitSoundClip() {
  stop();
  if (fChunk != nullptr) Mix_FreeChunk(fChunk);  // a quick-loaded chunk leaves fSamples to us
}

bool KitSoundClip::play(bool loop) {
  if (fChunk == nullptr) return true;
  const int slot = channelForNextPlay();
  // On a channel that still sounds, the mixer halts the old play first.
  if (Mix_PlayChannel(fChannels[slot], fChunk, loop ? -1 : 0) < 0) return false;
  // Pre-increment makes the first stamp 1, so a channel that never played keeps 0, the lowest
  // stamp.
  fStartedAt[slot] = ++fPlays;
  return true;
}

int KitSoundClip::channelForNextPlay() const {
  for (std::size_t i = 0; i < fChannels.size(); ++i) {
    // Silent channels win first, in the order the clip's channels were reserved.
    if (Mix_Playing(fChannels[i]) == 0) return static_cast<int>(i);
  }
  // Every channel is sounding: the smallest stamp is the oldest play, e.g. stamps {5, 3, 7} give
  // slot 1; on equal stamps the first one wins.
  return static_cast<int>(std::min_element(fStartedAt.begin(), fStartedAt.end()) - fStartedAt.begin());
}

void KitSoundClip::stop() {
  for (int channel : fChannels) Mix_HaltChannel(channel);
}

int KitSoundClip::playingCount() const {
  return static_cast<int>(
      std::count_if(fChannels.begin(), fChannels.end(), [](int channel) { return Mix_Playing(channel) != 0; }));
}
