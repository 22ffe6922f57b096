/*
 * Checks that ReceivedLines splits a byte stream into NUL-terminated lines however the reads cut
 * it, holds back a partial tail, and hands out a line longer than 255 bytes in pieces of at most
 * 255.
 */
#include "network/ReceivedLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace network {
namespace {

using Lines = std::vector<std::string>;

// Feeds each read in turn and collects every line handed out.
Lines linesOf(const std::vector<std::string>& reads) {
  ReceivedLines received;
  Lines lines;
  for (const std::string& read : reads) {
    // add returns only the lines completed by this read; they are moved out in order.
    for (std::string& line : received.add(read.data(), read.size())) lines.push_back(std::move(line));
  }
  return lines;
}

TEST(ReceivedLines, EveryLineIsHandedOutOnceWholeAndInOrder) {
  const std::string long300(300, 'x');
  // 300 x's and a NUL give pieces of 255 and 45; exactly 255 y's give a single line and no empty
  // extra piece.
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    Lines lines;
  } cases[] = {
      {"several lines in one read", {std::string("one\0two\0three\0", 14)}, {"one", "two", "three"}},
      {"a line split over reads", {"hel", std::string("lo\0wor", 6), std::string("ld\0", 3)}, {"hello", "world"}},
      {"a partial tail waits", {std::string("done\0part", 9)}, {"done"}},
      {"printf conversions stay text", {std::string("%s%n%d\0", 7)}, {"%s%n%d"}},
      {"a long line in pieces of 255", {long300 + std::string(1, '\0')}, {std::string(255, 'x'), std::string(45, 'x')}},
      {"a line of exactly 255", {std::string(255, 'y') + std::string(1, '\0')}, {std::string(255, 'y')}},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf(c.reads), c.lines) << c.what;
}

}  // namespace
}  // namespace network
