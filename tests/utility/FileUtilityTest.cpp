#include "utility/FileUtility.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScopedWorkingFolder.h"

namespace {

TEST(FileUtilityTest, NumbersAreReadFromTheStartOfTheText) {
  struct IntCase {
    const char* text;
    std::int64_t decimal;
    std::int32_t hex;
  };
  const IntCase cases[] = {
      {"42", 42, 0x42},           {"  -17 rest", -17, -0x17},   {"+8", 8, 8},
      {"1F", 1, 0x1F},            {"ff", 0, 0xFF},              {"abc", 0, 0xABC},
      {"", 0, 0},                 {"-", 0, 0},                  {"x1", 0, 0},
      {"9223372036854775807", INT64_MAX, 0}, {"9223372036854775808", 0, 0}, {"7fffffff", 7, 0x7FFFFFFF},
      {"80000000", 80000000, 0},  {"\t\r\n12", 12, 0x12},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(stringToInt(c.text), c.decimal);
    EXPECT_EQ(hexStringToInt(c.text), c.hex);
  }
  EXPECT_EQ(tryStringToInt("zero"), std::nullopt);
  EXPECT_EQ(tryStringToInt(" 0 "), 0);

  EXPECT_DOUBLE_EQ(stringToDouble(" 1.5e2x"), 150.0);
  EXPECT_DOUBLE_EQ(stringToDouble("-0.25"), -0.25);
  EXPECT_DOUBLE_EQ(stringToDouble("BPM"), 0.0);
}

TEST(FileUtilityTest, SplitKeepsEmptyFields) {
  struct Case {
    const char* text;
    const char* delimiter;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"", ",", {""}},
      {"a,", ",", {"a", ""}},
      {"abc", ",", {"abc"}},
      {"1.2.3.4<>name<>place", "<>", {"1.2.3.4", "name", "place"}},
      {"<><>", "<>", {"", "", ""}},
      {"abc", "", {"abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter);
    EXPECT_EQ(splitString(c.text, c.delimiter), c.parts);
  }
}

TEST(FileUtilityTest, ReplacingAFileKeepsTheOldOneWholeOnFailure) {
  ScopedWorkingFolder folder;
  EXPECT_TRUE(writeFileReplacing("f.txt", "one"));
  EXPECT_TRUE(writeFileReplacing("f.txt", "two"));
  EXPECT_EQ(ScopedWorkingFolder::read("f.txt"), "two");
  EXPECT_FALSE(std::filesystem::exists("f.txt.tmp"));

  std::filesystem::create_directory("f.txt.tmp");
  EXPECT_FALSE(writeFileReplacing("f.txt", "three"));
  EXPECT_EQ(ScopedWorkingFolder::read("f.txt"), "two");
  EXPECT_FALSE(writeFileReplacing("no/such/folder/f.txt", "x"));
}

}  // namespace
