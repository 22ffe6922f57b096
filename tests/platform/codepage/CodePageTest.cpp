#include "platform/codepage/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::cp932ToUtf8;
using platform::utf8ToCp932;

struct CharacterCase {
  std::string cp932;
  std::string utf8;
};

// Characters whose second byte is 0x5C, and the ones SHIFT_JIS tables map differently from the system code page.
const CharacterCase kRoundTrips[] = {
    {"\x83\x5C", "\xE3\x82\xBD"},          // katakana so
    {"\x95\x5C", "\xE8\xA1\xA8"},          // "table"
    {"\x81\x60", "\xEF\xBD\x9E"},          // fullwidth tilde
    {"\x87\x40", "\xE2\x91\xA0"},          // circled one
    {"\\~", "\\~"},                        // backslash and tilde stay ASCII, no yen sign or overline
    {"a\x83\x5C\\b", "a\xE3\x82\xBD\\b"},  // a separator right after a 0x5C trail byte
    {"\xB1", "\xEF\xBD\xB1"},              // half-width katakana a
};

TEST(CodePage, FourTrickyCharactersAndAsciiRoundTrip) {
  for (const CharacterCase& c : kRoundTrips) {
    EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932) << c.utf8;
  }
}

TEST(CodePage, SourceLiteralsAreCompiledAsCp932) {
  EXPECT_EQ(std::string("表ソ"), "\x95\x5C\x83\x5C");
  EXPECT_EQ(cp932ToUtf8("表"), "\xE8\xA1\xA8");
}

TEST(CodePage, BadCp932BecomesQuestionMarks) {
  const CharacterCase cases[] = {
      {"a\x81", "a"},                      // lead byte cut off at the end is dropped
      {"a\x81\x0A" "b", "a?\nb"},          // lead byte before a byte that cannot follow it
      {"\x85\x40" "z", "?z"},              // unassigned two-byte code: one mark, the pair consumed
      {"\xFF\xFF", "??"},
      {std::string("\x00\x95\x5C", 3), std::string("\x00\xE8\xA1\xA8", 4)},
  };
  for (const CharacterCase& c : cases) {
    EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8) << testing::PrintToString(c.cp932);
  }
}

TEST(CodePage, UnmappableOrMalformedUtf8BecomesQuestionMarks) {
  const CharacterCase cases[] = {
      {"?", "\xF0\x9F\x98\x80"},   // emoji: one mark for the whole character
      {"a?b", "a\xC3\xA9" "b"},    // e acute has no CP932 code
      {"?a", "\xE8\xA1"
             "a"},                 // cut short before an ASCII byte
      {"a?", "a\xE8\xA1"},         // cut short at the end
      {"??", "\xC0\xAF"},          // overlong
      {"???", "\xED\xA0\x80"},     // surrogate
  };
  for (const CharacterCase& c : cases) {
    EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932) << testing::PrintToString(c.utf8);
  }
}

// Typed text: what CP932 cannot hold is left out instead of marked, and counted.
TEST(CodePage, UnmappableOrMalformedUtf8CanBeLeftOutAndCounted) {
  const struct {
    std::string utf8;
    std::string cp932;
    std::size_t leftOut;
  } cases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\x93\xFA\x96\x7B\x8C\xEA", 0},  // "Japanese", whole
      {"a\xF0\x9F\x98\x80?\xC3\xA9" "b", "a?b", 2},                         // emoji and e acute; a real '?' stays
      {"\xE8\xA1" "a\xE8\xA1", "a", 2},                                        // cut short inside and at the end
      {"", "", 0},
  };
  for (const auto& c : cases) {
    std::size_t leftOut = 99;
    EXPECT_EQ(platform::utf8ToCp932LeavingOut(c.utf8, leftOut), c.cp932) << testing::PrintToString(c.utf8);
    EXPECT_EQ(leftOut, c.leftOut) << testing::PrintToString(c.utf8);
  }
}

// Names for the log: what CP932 holds is written in CP932, every other character by its code point, so that each
// name tells its file apart from the one CP932 would give it as.
TEST(CodePage, CharactersCp932LacksOrGivesBackAsOthersAreEscaped) {
  const CharacterCase cases[] = {
      {"a\\u{1F3B5}b.bms", "a\xF0\x9F\x8E\xB5" "b.bms"},                  // an emoji
      {"\x83\x5C\\\\u{1F600}", "\xE3\x82\xBD\\\xF0\x9F\x98\x80"},       // so (second byte 0x5C), a backslash
      {"\x83\x41\\u{301C}", "\xE3\x82\xA2\xE3\x80\x9C"},                  // the wave dash comes back as U+FF5E
      {"\x83\x41\x81\x60", "\xE3\x82\xA2\xEF\xBD\x9E"},                   // U+FF5E is 0x81 0x60 both ways
      {"\\u{E9}\x7F", "\xC3\xA9\x7F"},                                       // e acute; ASCII stays as it is
      {"a?b", "a\xE8\xA1" "b"},                                             // malformed
  };
  for (const CharacterCase& c : cases) {
    EXPECT_EQ(platform::utf8ToCp932Escaping(c.utf8), c.cp932) << testing::PrintToString(c.utf8);
  }
}

TEST(CodePage, LeadBytesAndUpperCasing) {
  for (int c = 0; c < 256; ++c) {
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    EXPECT_EQ(platform::isCp932LeadByte(static_cast<unsigned char>(c)), lead) << c;
  }
  // The second bytes of katakana small ya (0x83 0x61) and a (0x83 0x41) differ only in what looks like case.
  EXPECT_EQ(platform::cp932AsciiUpper("ab\x83\x61z"), "AB\x83\x61Z");
  EXPECT_EQ(platform::cp932AsciiUpper("x\x83"), "X\x83");  // a lead byte cut off at the end
}

TEST(CodePage, Utf8Validity) {
  EXPECT_TRUE(platform::isValidUtf8("plain \xE8\xA1\xA8 \xF0\x9F\x98\x80"));
  for (const char* bad : {"\x95\x5C", "\xE8\xA1", "\xC0\x80", "\xF4\x90\x80\x80", "\xED\xB0\x80"}) {
    EXPECT_FALSE(platform::isValidUtf8(bad)) << testing::PrintToString(std::string(bad));
  }
}

TEST(CodePage, ThreadsConvertConcurrently) {
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (std::size_t t = 0; t < failures.size(); ++t) {
    threads.emplace_back([&failures, t] {
      for (int i = 0; i < 2000; ++i) {
        const std::string utf8 = cp932ToUtf8("\x95\x5C\x83\x5C\x87\x40");
        if (utf8ToCp932(utf8) != "\x95\x5C\x83\x5C\x87\x40") ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
