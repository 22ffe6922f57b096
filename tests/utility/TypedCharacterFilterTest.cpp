#include "utility/TypedCharacterFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each byte is one read of the queue; '.' stands for a read that found the queue empty.
std::string typedAfter(const std::string& reads) {
  TypedCharacterFilter filter;
  std::string typed;
  for (const char c : reads) typed += filter.take(c == '.' ? 0 : static_cast<unsigned char>(c));
  return typed;
}

TEST(TypedCharacterFilter, EveryCharacterCountsOnceDoublesIncluded) {
  struct Case {
    const char* reads;
    const char* typed;
  } cases[] = {
      {"nwk", "nwk"},
      {"bookkeeper aabbcc 1122", "bookkeeper aabbcc 1122"},
      {"n.nwk", "nnwk"},
      {"nwnk", "nwnk"},
      {"n\x01n", "nn"},
      {"a\x80" "a", "aa"},
      {"\x7f~ ", "\x7f~ "},
      // Two-byte characters of the system code page: kana "a" and "i", "i" twice ("ii yo"), and half-width
      // katakana "a" twice.
      {"\x82\xA0\x82\xA2", "\x82\xA0\x82\xA2"},
      {"\x82\xA2\x82\xA2\x82\xE6", "\x82\xA2\x82\xA2\x82\xE6"},
      {"\x82\xA0\x82\xA0.\x82\xA0", "\x82\xA0\x82\xA0\x82\xA0"},
      {"\x81\x81\x81\x81", "\x81\x81\x81\x81"},  // both bytes alike: two characters
      {"\xB1\xB1.\xB1", "\xB1\xB1\xB1"},
      // A first byte without its second is dropped: before an empty read, a control character or a byte that
      // cannot follow it.
      {"\x82.\xA0", ""},
      {"\x82\x0D\x82\xA0", "\x82\xA0"},
      {"\x82 x\xFD\xA0", " x"},
  };
  for (const Case& c : cases) EXPECT_EQ(typedAfter(c.reads), c.typed) << testing::PrintToString(c.reads);
}

TEST(TypedCharacterFilter, ResetDropsAHalfCharacter) {
  TypedCharacterFilter filter;
  EXPECT_EQ(filter.take(0x82), "");
  filter.reset();
  EXPECT_EQ(filter.take(0xA0), "") << "no first byte is waiting for it";
  EXPECT_EQ(filter.take(0x82), "");
  EXPECT_EQ(filter.take(0xA0), "\x82\xA0");
}

}  // namespace
