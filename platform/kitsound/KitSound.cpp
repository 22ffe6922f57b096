// The operations of KitSound.h and KitSoundInternal.h that work on handles and bytes.
#include "platform/kitsound/KitSound.h"

#include <optional>

#include "platform/kit/KitHooks.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/MainThreadCheck.h"
#include "platform/kitsound/DecodedSoundStore.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/kitsound/KitSoundPlayer.h"
#include "platform/sounddecode/MemoryReader.h"

namespace {

thread_local SoundLoadFailure g_lastLoadFailure = SoundLoadFailure::kNone;

// The default length limits; a closed window stops the decode between two blocks of audio: a close during a
// long load ends the game at once.
std::optional<sounddecode::DecodedSound> decode(sounddecode::SoundSource& source) {
  sounddecode::DecodeLimits limits;
  limits.stopRequested = [] { return IsWindowClosed() != 0; };
  sounddecode::DecodeResult result = sounddecode::decodeSound(source, limits);
  g_lastLoadFailure = result.failure;
  return std::move(result.sound);
}

// A decoded sound the player or the store could not keep (no device, a full table) fails the load all the same.
int failedUnlessKept(int handle) {
  if (handle == -1) g_lastLoadFailure = SoundLoadFailure::kUnreadable;
  return handle;
}

}  // namespace

int playSoundMem(int handle, int playType, int /*fromStart: every play starts at the beginning*/) {
  return KitSoundPlayer::instance().play(handle, playType);
}

int StopSoundHandle(int handle) {
  kit::expectMainThread(__func__);
  return KitSoundPlayer::instance().stop(handle);
}

int CheckSoundOutput() {
  kit::expectMainThread(__func__);
  return KitSoundPlayer::instance().outputAvailable() ? 1 : 0;
}

int GetDecodedSampleCount(int handle) { return DecodedSoundStore::instance().frameCount(handle); }

int GetDecodedSoundFormat(int handle, int* channels, int* bitsPerSample, int* rate) {
  const int result = DecodedSoundStore::instance().format(handle, channels, rate);
  if (result == 0 && bitsPerSample != nullptr) *bitsPerSample = 16;
  return result;
}

int ReadDecodedSample(int handle, int frame, int* ch1, int* ch2) {
  return DecodedSoundStore::instance().readFrame(handle, frame, ch1, ch2);
}

int DeleteDecodedSound(int handle) {
  kit::expectMainThread(__func__);
  return DecodedSoundStore::instance().remove(handle);
}

bool KitSoundOwnsHandle(int handle) { return KitSoundPlayer::instance().owns(handle); }

int KitSoundDeleteHandle(int handle) { return KitSoundPlayer::instance().remove(handle); }

void KitSoundStart() {
  KitSoundPlayer::instance().start();
  DecodedSoundStore::instance().start();
}

void KitSoundShutdown() {
  KitSoundPlayer::instance().shutdown();
  DecodedSoundStore::instance().shutdown();
}

SoundLoadFailure GetLastSoundLoadFailure() { return g_lastLoadFailure; }

int KitLoadSound(sounddecode::SoundSource& source, int bufferCount) {
  const std::optional<sounddecode::DecodedSound> sound = decode(source);
  return sound ? failedUnlessKept(KitSoundPlayer::instance().load(*sound, bufferCount)) : -1;
}

int KitDecodeSound(sounddecode::SoundSource& source) {
  std::optional<sounddecode::DecodedSound> sound = decode(source);
  return sound ? failedUnlessKept(DecodedSoundStore::instance().add(std::move(*sound))) : -1;
}

int KitLoadSoundFromMemory(std::span<const std::uint8_t> bytes, int bufferCount) {
  sounddecode::MemoryReader source(bytes);
  return KitLoadSound(source, bufferCount);
}

int KitDecodeSoundFromMemory(std::span<const std::uint8_t> bytes) {
  sounddecode::MemoryReader source(bytes);
  return KitDecodeSound(source);
}

int KitSoundPlayingCount(int handle) { return KitSoundPlayer::instance().playingCount(handle); }

int KitSoundOutputOpenAttempts() { return KitSoundPlayer::instance().openAttempts(); }

namespace {

// Every program that loads or decodes a sound links this file, and with it registers the kit's sound backend.
constexpr KitSoundBackend kBackend{KitSoundStart, KitSoundShutdown, KitSoundOwnsHandle, KitSoundDeleteHandle};
const bool g_registered = (SetKitSoundBackend(&kBackend), true);

}  // namespace
