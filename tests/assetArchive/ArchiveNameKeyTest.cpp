// Lookup keys of path components: padding, parity, and two-byte characters under each code page.
#include <gtest/gtest.h>

#include <string>

#include "assetArchive/ArchiveNameKey.h"

namespace {

// The key's words as bytes, zero padding included, so cases can compare whole buffers.
std::string wordsOf(const ArchiveNameKey& key) { return std::string(key.words.begin(), key.words.end()); }

TEST(ArchiveNameKey, PadsToWholeWordsWithAtLeastOneZero) {
  struct Case {
    std::string text;
    std::string words;
    int wordCount;
    int parity;
    std::size_t consumed;
  };
  // Text is upper-cased up to the first '/' or '\'. It is padded with zeros to whole four-byte
  // words with at least one zero, so "abcd" takes two words. Parity sums the kept bytes, and
  // consumed counts them.
  const Case cases[] = {
      {"", std::string(4, '\0'), 1, 0, 0},
      {"abc", std::string("ABC\0", 4), 1, 'A' + 'B' + 'C', 3},
      {"abcd", std::string("ABCD\0\0\0\0", 8), 2, 'A' + 'B' + 'C' + 'D', 4},
      {"Back.png/rest", std::string("BACK.PNG\0\0\0\0", 12), 3, 'B' + 'A' + 'C' + 'K' + '.' + 'P' + 'N' + 'G', 8},
      {"dir\\x", std::string("DIR\0", 4), 1, 'D' + 'I' + 'R', 3},
  };
  for (const Case& c : cases) {
    const ArchiveNameKey key = makeArchiveNameKey(c.text, ArchiveCodePageKind::ShiftJis);
    EXPECT_EQ(wordsOf(key), c.words) << c.text;
    EXPECT_EQ(key.wordCount, c.wordCount) << c.text;
    EXPECT_EQ(key.parity, c.parity) << c.text;
    EXPECT_EQ(key.consumed, c.consumed) << c.text;
  }
}

TEST(ArchiveNameKey, TwoByteCharactersKeepTheirSecondByte) {
  // 0x83 0x61 and 0x95 0x5C: second bytes that look like "a" and "\".
  const ArchiveNameKey key = makeArchiveNameKey("a\x83\x61\x95\x5C/x", ArchiveCodePageKind::ShiftJis);
  // A lead byte and its second byte are copied unchanged, so 0x61 is not upper-cased. The 0x5C
  // after 0x95 is not a separator, so consumed stops at 5, on the '/'.
  EXPECT_EQ(wordsOf(key), std::string("A\x83\x61\x95\x5C\0\0\0", 8));
  EXPECT_EQ(key.consumed, 5u);
  EXPECT_EQ(key.parity, 'A' + 0x83 + 0x61 + 0x95 + 0x5C);
  // Under 949 every high byte leads; under Shift-JIS 0xA1 is a one-byte character.
  EXPECT_EQ(makeArchiveNameKey("\xA1\x61", ArchiveCodePageKind::Korean).words[1], 0x61);
  EXPECT_EQ(makeArchiveNameKey("\xA1\x61", ArchiveCodePageKind::ShiftJis).words[1], 'A');
}

TEST(ArchiveNameKey, ALeadByteAtTheVeryEndNeverSwallowsTheEnd) {
  // A lead byte with nothing after it is kept as a single byte and counted, and the zero padding
  // follows.
  const ArchiveNameKey atEnd = makeArchiveNameKey(std::string_view("ab\x83", 3), ArchiveCodePageKind::ShiftJis);
  EXPECT_EQ(atEnd.consumed, 3u);
  EXPECT_EQ(wordsOf(atEnd), std::string("AB\x83\0", 4));
  // A NUL after a lead byte ends the name, so consumed is 2: just 'a' and the lead byte.
  const ArchiveNameKey beforeNul = makeArchiveNameKey(std::string_view("a\x83\0zz", 5), ArchiveCodePageKind::ShiftJis);
  EXPECT_EQ(beforeNul.consumed, 2u);
}

}  // namespace
