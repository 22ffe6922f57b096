// The LZ stream decoded as far as it is read: a header's worth of a large file costs a header's worth of decoding,
// reads in steps give the bytes the whole decode gives, and damage inside the tokens ends the file where it starts.
#include "assetArchive/ArchiveLzStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/archivePacker/ArchiveLzEncoder.h"

namespace {

// 1 MB that compresses well (a picture of one colour does the same), and its stream, encoded once.
const std::string& largeFile() {
  static const std::string text = [] {
    std::string made;
    while (made.size() < (std::size_t{1} << 20)) made += "row " + std::to_string(made.size() % 997) + " of pixels\n";
    return made;
  }();
  return text;
}
const std::vector<std::uint8_t>& largeStream() {
  static const std::vector<std::uint8_t> stream = [] {
    const std::string encoded = encodeArchiveLz(largeFile());
    return std::vector<std::uint8_t>(encoded.begin(), encoded.end());
  }();
  return stream;
}

TEST(ArchiveLzStream, TheFirstBytesOfALargeFileDecodeWithoutTheRest) {
  const std::string& data = largeFile();
  ArchiveLzStream lz;
  ASSERT_TRUE(lz.start(largeStream(), data.size()));
  EXPECT_EQ(lz.size(), data.size());
  ASSERT_TRUE(lz.decodeUntil(24));
  EXPECT_GE(lz.decoded(), 24u);
  EXPECT_LE(lz.decoded(), std::uint64_t{128} << 10) << "a header's read decoded most of the file";
  EXPECT_EQ(std::string(lz.data(), lz.data() + 24), data.substr(0, 24));
}

TEST(ArchiveLzStream, ReadsInGrowingStepsGiveTheWholeFile) {
  const std::string& data = largeFile();
  ArchiveLzStream lz;
  ASSERT_TRUE(lz.start(largeStream(), data.size()));
  for (std::uint64_t end = 1; end < data.size(); end = end * 3 + 7) {
    ASSERT_TRUE(lz.decodeUntil(end)) << end;
    ASSERT_GE(lz.decoded(), end);
    ASSERT_EQ(std::string(lz.data(), lz.data() + end), data.substr(0, end)) << end;
  }
  ASSERT_TRUE(lz.decodeUntil(data.size()));
  const std::vector<std::uint8_t> whole = std::move(lz).takeWhole();
  EXPECT_EQ(std::string(whole.begin(), whole.end()), data);
}

TEST(ArchiveLzStream, DamagedTokensEndTheFileWhereTheyStart) {
  const std::string& data = largeFile();
  const struct {
    const char* name;
    std::size_t cut;  // token bytes taken from the end; 0: a quarter of them
  } cases[] = {{"the last byte cut", 1}, {"the last hundred bytes cut", 100}, {"a quarter cut", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> stream = largeStream();
    const std::size_t tokens = stream.size() - 9;
    const std::size_t kept = stream.size() - (c.cut != 0 ? c.cut : tokens / 4);
    stream.resize(kept);
    // The head tells the stream's size: the cut one, so that only the tokens come up short.
    for (int i = 0; i < 4; ++i) stream[4 + i] = static_cast<std::uint8_t>(kept >> (8 * i));
    ArchiveLzStream lz;
    ASSERT_TRUE(lz.start(stream, data.size()));
    EXPECT_FALSE(lz.decodeUntil(data.size()));
    EXPECT_LT(lz.decoded(), data.size());
    EXPECT_EQ(std::string(lz.data(), lz.data() + lz.decoded()), data.substr(0, lz.decoded()));
    EXPECT_FALSE(lz.decodeUntil(1)) << "damage stays";
    EXPECT_TRUE(std::move(lz).takeWhole().empty());
  }
}

}  // namespace
