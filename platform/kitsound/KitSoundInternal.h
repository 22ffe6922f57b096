// The kit's sound as the rest of the kit and the tests see it: handle ownership for DeleteKitHandle, shutdown for
// ShutdownKit, and loading from any source of bytes (the path entry points open the file and call these).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/sounddecode/DecodedSound.h"
#include "platform/sounddecode/SoundSource.h"

// Handle kinds: kit sounds are 0x02xxxxxx, decoded sounds 0x03xxxxxx (images are 0x01xxxxxx).
constexpr int kKitSoundHandleTag = 0x02000000;
constexpr int kDecodedSoundHandleTag = 0x03000000;

// Any thread. True for any handle of the kit sound kind, live or freed: DeleteKitHandle sends it here.
bool KitSoundOwnsHandle(int handle);
// M. Stops every play of the sound and frees it. 0; -1 for an invalid or freed handle.
int KitSoundDeleteHandle(int handle);
// M, from ShutdownKit. Frees every kit sound and decoded sound and closes the mixer. Later calls fail harmlessly:
// loads give -1 and old handles stay invalid.
void KitSoundShutdown();
// M, from DxLib_Init. Sound works again after an earlier shutdown; handles from before it stay invalid.
void KitSoundStart();

// M, blocks while decoding. The whole source under the kit's limits (stopped by the window's close); nothing, with
// the thread's last load failure and its reason set, when it gives no sound.
std::optional<sounddecode::DecodedSound> KitDecode(sounddecode::SoundSource& source);
// M. The decoded sound kept for playing (LoadSoundFile) or in the decoded store (DecodeSoundToMemory): its handle;
// -1, with the thread's last load failure set unless it was set for the missing sound.
int KitKeepForPlaying(std::optional<sounddecode::DecodedSound> sound, int bufferCount);
int KitKeepDecoded(std::optional<sounddecode::DecodedSound> sound);
// M, blocks while decoding. As LoadSoundFile and DecodeSoundToMemory, on the file's bytes read from the source;
// each sets the thread's last load failure.
int KitLoadSound(sounddecode::SoundSource& source, int bufferCount);
int KitDecodeSound(sounddecode::SoundSource& source);
// The same on bytes in memory.
int KitLoadSoundFromMemory(std::span<const std::uint8_t> bytes, int bufferCount);
int KitDecodeSoundFromMemory(std::span<const std::uint8_t> bytes);
// Any thread. How many plays of the sound are sounding now; -1 for an invalid handle. For tests and diagnostics.
int KitSoundPlayingCount(int handle);
// Any thread. How many times the output device was asked to open since the program started. For tests and
// diagnostics.
int KitSoundOutputOpenAttempts();
