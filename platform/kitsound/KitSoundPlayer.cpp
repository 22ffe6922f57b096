/*
 * Owns the mixer device, the loaded clips behind their handles, and the pool of mixer channels.
 * load opens the device lazily through openMixer under fOpenMutex, converts the sound with no lock
 * held, then reserves channels and builds the clip under fMutex. play, stop, remove and
 * playingCount take only fMutex, so a slow device open or a long conversion never holds up a play.
 * shutdown takes both locks in the same order as openMixer and frees every clip before the mixer
 * closes; start re-enables opening afterwards.
 */
#include "platform/kitsound/KitSoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/kitsound/KitSound.h"

namespace {

// A short device buffer: judge and tap sounds answer a touch.
constexpr int kDeviceRate = 48000;
// 512 frames at 48 kHz is about 10.7 ms of audio per device buffer.
constexpr int kDeviceBufferFrames = 512;
// Overlapping plays one sound may have; callers ask for 3.
constexpr int kMaxBufferCount = 16;

}  // namespace

KitSoundPlayer& KitSoundPlayer::instance() {
  // Never deleted, so no destructor runs at exit.
  static auto* player = new KitSoundPlayer;
  return *player;
}

int KitSoundPlayer::load(const sounddecode::DecodedSound& sound, int bufferCount) {
  // The device opens before fMutex is taken, so plays on other threads are not held up by it.
  const std::optional<MixerFormat> format = openMixer();
  if (!format) return -1;
  // Conversion runs with no lock held; the fOpen check below catches a shutdown that happened
  // meanwhile.
  std::optional<std::vector<std::uint8_t>> samples = convertToMixerFormat(sound, *format);
  if (!samples) return -1;

  std::lock_guard lock(fMutex);
  if (!fOpen) return -1;  // shut down while converting
  // The count is clamped to 1..16: 0 reserves one channel, 40 reserves 16.
  std::vector<int> channels = reserveChannels(std::clamp(bufferCount, 1, kMaxBufferCount));
  if (channels.empty()) return -1;
  std::unique_ptr<KitSoundClip> clip = KitSoundClip::create(std::move(*samples), channels);
  const int handle = clip ? fClips.add(std::move(clip)) : -1;
  // When the clip or its handle could not be made, the reserved channels go back to the pool.
  if (handle < 0) releaseChannels(channels);
  return handle;
}

int KitSoundPlayer::play(int handle, int playType) {
  // The play type is checked before locking, so a bad type costs no lock.
  if (playType != kPlayBack && playType != kPlayLoop) return -1;
  std::lock_guard lock(fMutex);
  KitSoundClip* clip = fClips.find(handle);
  if (clip == nullptr) return -1;
  return clip->play(playType == kPlayLoop) ? 0 : -1;
}

int KitSoundPlayer::stop(int handle) {
  std::lock_guard lock(fMutex);
  KitSoundClip* clip = fClips.find(handle);
  if (clip == nullptr) return -1;
  clip->stop();
  return 0;
}

int KitSoundPlayer::remove(int handle) {
  std::lock_guard lock(fMutex);
  std::unique_ptr<KitSoundClip> clip = fClips.remove(handle);
  if (!clip) return -1;
  // Copied because the clip's own vector goes away with the clip.
  const std::vector<int> channels = clip->channels();
  clip.reset();  // halts its channels before they go back to the pool
  releaseChannels(channels);
  return 0;
}

int KitSoundPlayer::playingCount(int handle) {
  std::lock_guard lock(fMutex);
  const KitSoundClip* clip = fClips.find(handle);
  return clip != nullptr ? clip->playingCount() : -1;
}

void KitSoundPlayer::start() {
  std::lock_guard openLock(fOpenMutex);
  fShutDown = false;
  // Forgetting the failed outputs lets the first load after start try the device again even if
  // nothing changed.
  fFailedOn.reset();
}

void KitSoundPlayer::shutdown() {
  std::lock_guard openLock(fOpenMutex);
  // fOpenMutex before fMutex, the same order as openMixer, so the two cannot deadlock.
  std::lock_guard lock(fMutex);
  fShutDown = true;
  fClips.removeAll();  // every clip halts its channels and frees its chunk while the mixer is still open
  // The pool is refilled from the mixer's channel count when the device opens again.
  fChannelFree.clear();
  if (!fOpen) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  fOpen = false;
}

std::optional<MixerFormat> KitSoundPlayer::openMixer() {
  std::lock_guard openLock(fOpenMutex);
  if (fOpen) return fFormat;
  if (fShutDown) return std::nullopt;
  // A missing device fails the loads until the machine's sound outputs change: trying again before cannot succeed,
  // only costs the screen that loads a moment, and ALSA would complain again each time.
  SoundOutputs present = SoundOutputs::present();
  // Compares the sorted path lists; an empty fFailedOn never equals a snapshot, so the first try
  // always goes ahead.
  if (fFailedOn == present) return std::nullopt;
  ++fOpenAttempts;
  if (!openDevice()) {
    fFailedOn = std::move(present);
    return std::nullopt;
  }
  fFailedOn.reset();
  MixerFormat format;
  // The obtained format may differ from the one asked for; conversion targets what the mixer
  // actually has.
  Mix_QuerySpec(&format.rate, &format.sampleFormat, &format.channels);
  // fMutex is held only to publish the format, the pool and fOpen together.
  std::lock_guard lock(fMutex);
  fFormat = format;
  // Passing -1 only asks how many channels the mixer has; every one starts free.
  fChannelFree.assign(static_cast<std::size_t>(Mix_AllocateChannels(-1)), true);
  fOpen = true;
  return fFormat;
}

bool KitSoundPlayer::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, kDeviceBufferFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

std::vector<int> KitSoundPlayer::reserveChannels(int count) {
  std::vector<int> channels;
  // Free channels are taken lowest index first, up to count.
  for (std::size_t i = 0; i < fChannelFree.size() && channels.size() < static_cast<std::size_t>(count); ++i) {
    if (fChannelFree[i]) channels.push_back(static_cast<int>(i));
  }
  const int missing = count - static_cast<int>(channels.size());
  if (missing > 0) {
    const int had = static_cast<int>(fChannelFree.size());
    // E.g. 8 channels all taken and count 3: the mixer is asked for 11; if it does not give
    // exactly 11, nothing is marked and the load fails.
    if (Mix_AllocateChannels(had + missing) != had + missing) return {};
    fChannelFree.resize(static_cast<std::size_t>(had + missing), true);
    for (int channel = had; channel < had + missing; ++channel) channels.push_back(channel);
  }
  // Channels are marked taken only once the whole set is secured.
  for (int channel : channels) fChannelFree[static_cast<std::size_t>(channel)] = false;
  return channels;
}

void KitSoundPlayer::releaseChannels(const std::vector<int>& channels) {
  for (int channel : channels) fChannelFree[static_cast<std::size_t>(channel)] = true;
}
