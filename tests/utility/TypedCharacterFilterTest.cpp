#include "utility/TypedCharacterFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each character is one pass's read of the queue; '.' stands for a pass that found the queue empty.
std::string typedAfter(const std::string& passes) {
  TypedCharacterFilter filter;
  std::string typed;
  for (const char c : passes) {
    if (const char kept = filter.take(c == '.' ? 0 : static_cast<unsigned char>(c))) typed += kept;
  }
  return typed;
}

TEST(TypedCharacterFilter, ARepeatedCharacterCountsOnceUntilAPassWithoutOne) {
  struct Case {
    const char* passes;
    const char* typed;
  } cases[] = {
      {"nwk", "nwk"},     {"nnwwk", "nwk"},   {"n.nwk", "nnwk"},  {"nwnk", "nwnk"},
      {"n\x01n", "nn"},   {"a\x80" "a", "aa"}, {"\x7f~ ", "\x7f~ "},
  };
  for (const Case& c : cases) EXPECT_EQ(typedAfter(c.passes), c.typed) << c.passes;
}

TEST(TypedCharacterFilter, ResetLetsTheSameCharacterCountAgain) {
  TypedCharacterFilter filter;
  EXPECT_EQ(filter.take('a'), 'a');
  filter.reset();
  EXPECT_EQ(filter.take('a'), 'a');
  EXPECT_EQ(filter.take('a'), 0);
}

}  // namespace
