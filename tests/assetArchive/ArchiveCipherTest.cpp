// The archive key and cipher. The key bytes are pinned: changing the fill or the transform would make every
// archive already made unreadable.
#include <gtest/gtest.h>

#include <string>

#include "assetArchive/ArchiveCipher.h"

namespace {

// Pins three keys: the key for "abcde", the key for null text (which empty text shares), and the
// fallback key, which is all 0xFF.
TEST(ArchiveCipher, KeysArePinned) {
  const ArchiveKey fromText = {0x9E, 0x26, 0x1B, 0x38, 0x35, 0x2C, 0x4C, 0xC9, 0xA3, 0x04, 0x4F, 0x48};
  const ArchiveKey noText = {0x55, 0xAA, 0x55, 0xF6, 0xAA, 0x90, 0x55, 0x55, 0x6D, 0x3B, 0xAA, 0xC4};
  EXPECT_EQ(makeArchiveKey("abcde"), fromText);
  EXPECT_EQ(makeArchiveKey(nullptr), noText);
  EXPECT_EQ(makeArchiveKey(""), noText);
  ArchiveKey fallback;
  fallback.fill(0xFF);
  EXPECT_EQ(makeFallbackArchiveKey(), fallback);
}

// Key text repeats to fill twelve bytes, so "abcde" reads as "abcdeabcdeab". Bytes past the
// twelfth are ignored, while the twelfth still counts.
TEST(ArchiveCipher, TextIsRepeatedToTwelveBytesAndCutAfterTwelve) {
  EXPECT_EQ(makeArchiveKey("abcde"), makeArchiveKey("abcdeabcdeab"));
  EXPECT_EQ(makeArchiveKey("abcdefghijkl"), makeArchiveKey("abcdefghijklmnopqrst"));
  EXPECT_NE(makeArchiveKey("abcdefghijkl"), makeArchiveKey("abcdefghijkm"));
}

TEST(ArchiveCipher, AnyRunEqualsTheByteByByteDefinitionAndUndoesItself) {
  const ArchiveKey key = makeArchiveKey("abcde");
  const std::string plain = "0123456789abcdefghijklmnopqrstuvwxyz0123456789";
  // 1 << 40 checks that the key offset follows the full 64-bit position. 2^40 % 12 is 4, so that
  // run starts at key[4].
  for (std::uint64_t position : {std::uint64_t{0}, std::uint64_t{5}, std::uint64_t{12}, std::uint64_t{1} << 40}) {
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{13}, plain.size()}) {
      std::string run = plain.substr(0, length);
      cipherArchiveData(run.data(), run.size(), position, key);
      for (std::size_t i = 0; i < length; ++i) {
        // Each byte is XORed with the key byte at its absolute position mod 12. For example,
        // position 5 and i = 8 use key[1].
        ASSERT_EQ(static_cast<std::uint8_t>(run[i]), static_cast<std::uint8_t>(plain[i]) ^ key[(position + i) % 12]);
      }
      // A second run at the same position restores the text, because XOR cancels itself; length 0
      // leaves the run empty.
      cipherArchiveData(run.data(), run.size(), position, key);
      EXPECT_EQ(run, plain.substr(0, length));
    }
  }
}

}  // namespace
