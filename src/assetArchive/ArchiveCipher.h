// The archive cipher: every byte of an archive is XORed with a 12-byte key, byte p of a cipher stream with key
// byte p mod 12. The key comes from the key text supplied with the program; it is never logged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using ArchiveKey = std::array<std::uint8_t, 12>;

// The key of a key text (null or empty = none). See ArchiveCipher.cpp for the fill value and the transform;
// the packer uses the same function, so archives and reader always agree.
ArchiveKey makeArchiveKey(const char* keyText);
// The key tried when the first one does not reveal the magic: a fixed fill, not transformed.
ArchiveKey makeFallbackArchiveKey();
// XORs count bytes with the key from cipher position `position` on; enciphering and deciphering are the same.
void cipherArchiveData(void* bytes, std::size_t count, std::uint64_t position, const ArchiveKey& key);
