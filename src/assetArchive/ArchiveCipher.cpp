#include "assetArchive/ArchiveCipher.h"

#include <cstring>

namespace {

// Fill of every key byte when there is no key text (transformed like a key text).
constexpr std::uint8_t kNoKeyTextFill = 0xAA;
// Fill of the fallback key, used as it is.
constexpr std::uint8_t kFallbackFill = 0xFF;

// The per-position transform, applied in this order: complement, swap of the 4-bit halves, rotation to the left,
// XOR with a mask. These are this system's own constants; archives made with other constants do not open.
struct KeyByteTransform {
  bool complement;
  bool swapHalves;
  int rotateLeft;
  std::uint8_t xorMask;
};

constexpr KeyByteTransform kKeyTransform[12] = {
    {true, false, 0, 0x00},   // 0: complement
    {false, true, 0, 0x00},   // 1: swap halves
    {false, false, 3, 0x00},  // 2: rotate left 3
    {false, false, 0, 0x5C},  // 3: XOR 0x5C
    {true, false, 1, 0x00},   // 4: complement, rotate left 1
    {false, true, 0, 0x3A},   // 5: swap halves, XOR 0x3A
    {false, false, 5, 0x00},  // 6: rotate left 5
    {true, true, 0, 0x00},    // 7: complement, swap halves
    {false, false, 0, 0xC7},  // 8: XOR 0xC7
    {false, false, 2, 0x91},  // 9: rotate left 2, XOR 0x91
    {true, false, 7, 0x00},   // 10: complement, rotate left 7
    {false, true, 0, 0x6E},   // 11: swap halves, XOR 0x6E
};

std::uint8_t rotateLeft(std::uint8_t value, int bits) {
  if (bits == 0) return value;
  return static_cast<std::uint8_t>((value << bits) | (value >> (8 - bits)));
}

std::uint8_t transformKeyByte(std::uint8_t value, const KeyByteTransform& t) {
  if (t.complement) value = static_cast<std::uint8_t>(~value);
  if (t.swapHalves) value = static_cast<std::uint8_t>((value << 4) | (value >> 4));
  value = rotateLeft(value, t.rotateLeft);
  return static_cast<std::uint8_t>(value ^ t.xorMask);
}

}  // namespace

ArchiveKey makeArchiveKey(const char* keyText) {
  ArchiveKey key;
  const std::size_t length = keyText == nullptr ? 0 : std::strlen(keyText);
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = length == 0 ? kNoKeyTextFill : static_cast<std::uint8_t>(keyText[i % length]);
  }
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = transformKeyByte(key[i], kKeyTransform[i]);
  return key;
}

ArchiveKey makeFallbackArchiveKey() {
  ArchiveKey key;
  key.fill(kFallbackFill);
  return key;
}

void cipherArchiveData(void* bytes, std::size_t count, std::uint64_t position, const ArchiveKey& key) {
  auto* p = static_cast<std::uint8_t*>(bytes);
  std::size_t k = static_cast<std::size_t>(position % key.size());
  std::size_t i = 0;
  for (; i < count && k != 0; ++i, k = (k + 1) % key.size()) p[i] ^= key[k];
  for (; count - i >= key.size(); i += key.size()) {
    for (std::size_t j = 0; j < key.size(); ++j) p[i + j] ^= key[j];
  }
  for (std::size_t j = 0; i < count; ++i, ++j) p[i] ^= key[j];
}
