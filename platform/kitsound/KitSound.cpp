// The operations of KitSound.h and KitSoundInternal.h that work on handles and bytes.
#include "platform/kitsound/KitSound.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "platform/kit/KitHooks.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/MainThreadCheck.h"
#include "platform/kitsound/DecodedSoundStore.h"
#include "platform/kitsound/KitSoundInternal.h"
#include "platform/kitsound/KitSoundPlayer.h"
#include "platform/sounddecode/MemoryReader.h"

namespace {

// Per thread, so one thread's load never changes what another thread's GetLastSoundLoadFailure and
// GetLastSoundLoadReason report.
thread_local SoundLoadFailure g_lastLoadFailure = SoundLoadFailure::kNone;
thread_local std::string g_lastLoadReason;

// Records the failure for the calling thread and returns -1, so callers can return its result
// directly.
int failedLoad(SoundLoadFailure failure, std::string reason) {
  g_lastLoadFailure = failure;
  g_lastLoadReason = std::move(reason);
  return -1;
}

// A decoded sound the player or the store could not keep fails the load all the same: stopped when the window was
// closed meanwhile (the player's conversion stops then), else for want of room in the kit.
int failedUnlessKept(int handle, const char* reason) {
  // Only -1 counts as not kept; any other value is passed through as the handle.
  if (handle != -1) return handle;
  // The fixed closed reason is used, so a close reads the same whether it stopped the decode or a
  // later step.
  return IsWindowClosed() != 0 ? failedLoad(SoundLoadFailure::kStopped, kSoundLoadClosedReason)
                               : failedLoad(SoundLoadFailure::kUnreadable, reason);
}

}  // namespace

// No main-thread check here, unlike StopSoundHandle: plays may come from any thread, and the
// player serialises them under its own lock.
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

// The store gives channels and rate only; bits are written as 16 just when the store succeeded, so
// a bad handle leaves *bitsPerSample untouched.
int GetDecodedSoundFormat(int handle, int* channels, int* bitsPerSample, int* rate) {
  const int result = DecodedSoundStore::instance().format(handle, channels, rate);
  if (result == 0 && bitsPerSample != nullptr) *bitsPerSample = 16;
  return result;
}

int ReadDecodedSample(int handle, int frame, int* ch1, int* ch2) {
  return DecodedSoundStore::instance().readFrame(handle, frame, ch1, ch2);
}

int ReadDecodedSamples(int handle, int firstFrame, int frameCount, std::int16_t* ch1, std::int16_t* ch2) {
  return DecodedSoundStore::instance().readFrames(handle, firstFrame, frameCount, ch1, ch2);
}

int DeleteDecodedSound(int handle) {
  kit::expectMainThread(__func__);
  return DecodedSoundStore::instance().remove(handle);
}

bool KitSoundOwnsHandle(int handle) { return KitSoundPlayer::instance().owns(handle); }

int KitSoundDeleteHandle(int handle) { return KitSoundPlayer::instance().remove(handle); }

void KitSoundStart() {
  // The player starts before the store; shutdown stops them in the same order.
  KitSoundPlayer::instance().start();
  DecodedSoundStore::instance().start();
}

void KitSoundShutdown() {
  KitSoundPlayer::instance().shutdown();
  DecodedSoundStore::instance().shutdown();
}

SoundLoadFailure GetLastSoundLoadFailure() { return g_lastLoadFailure; }

const char* GetLastSoundLoadReason() { return g_lastLoadReason.c_str(); }

// The default limits; a closed window stops the decode between two blocks of audio: a close during a long load ends
// the game at once.
std::optional<sounddecode::DecodedSound> KitDecode(sounddecode::SoundSource& source) {
  sounddecode::DecodeLimits limits;
  // Only the stop check changes from the default limits; the decoder polls it between blocks.
  limits.stopRequested = [] { return IsWindowClosed() != 0; };
  sounddecode::DecodeResult result;
  try {
    result = sounddecode::decodeSound(source, limits);
  } catch (const std::bad_alloc&) {
    failedLoad(SoundLoadFailure::kNoMemory, "no memory to decode it");
    return std::nullopt;
  }
  if (!result.sound) {
    // A stopped decode takes the kit's fixed reason rather than the decoder's text.
    const bool closed = result.failure == SoundLoadFailure::kStopped;
    failedLoad(result.failure, closed ? kSoundLoadClosedReason : std::move(result.reason));
    return std::nullopt;
  }
  // Success clears both, so the reason reads empty after a good load.
  g_lastLoadFailure = SoundLoadFailure::kNone;
  g_lastLoadReason.clear();
  return std::move(result.sound);
}

int KitKeepForPlaying(std::optional<sounddecode::DecodedSound> sound, int bufferCount) {
  // An empty sound means KitDecode already recorded why; returning -1 here keeps that failure.
  if (!sound) return -1;
  try {
    // The player converts from a const reference and keeps its own converted copy, so the decoded
    // sound is not moved.
    return failedUnlessKept(KitSoundPlayer::instance().load(*sound, bufferCount),
                            "the kit's sound output cannot take it (no output device, no mixer channel left)");
  } catch (const std::bad_alloc&) {
    return failedLoad(SoundLoadFailure::kNoMemory, "no memory to convert it for the kit's sound output");
  }
}

int KitKeepDecoded(std::optional<sounddecode::DecodedSound> sound) {
  if (!sound) return -1;
  try {
    // The store takes the decoded frames themselves, moved in.
    return failedUnlessKept(DecodedSoundStore::instance().add(std::move(*sound)),
                            "the kit holds as many decoded sounds as it can");
  } catch (const std::bad_alloc&) {
    return failedLoad(SoundLoadFailure::kNoMemory, "no memory to keep it");
  }
}

int KitLoadSound(sounddecode::SoundSource& source, int bufferCount) {
  return KitKeepForPlaying(KitDecode(source), bufferCount);
}

int KitDecodeSound(sounddecode::SoundSource& source) { return KitKeepDecoded(KitDecode(source)); }

int KitLoadSoundFromMemory(std::span<const std::uint8_t> bytes, int bufferCount) {
  // The reader lives only for this call; the bytes must stay valid until it returns.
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
// The comma expression runs SetKitSoundBackend during static initialisation; the bool exists only
// to give that call a place to run.
const bool g_registered = (SetKitSoundBackend(&kBackend), true);

}  // namespace
