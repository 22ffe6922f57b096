/*
 * Tests platform::RegularFileStream, an input stream that reads only regular files. A file
 * spanning several buffer blocks comes back byte for byte and works with getline. Anything else
 * fails to open, reports an OpenFailure reason and yields no bytes, and a read error after a good
 * open ends the stream with readFailed set.
 */
#include "platform/files/RegularFileStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iterator>
#include <string>

#include "platform/files/TempFolder.h"

namespace {

// Drains the stream through istreambuf_iterator until end of data; a stream that never opened
// gives the empty string.
std::string everything(platform::RegularFileStream& stream) {
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

TEST(RegularFileStream, ReadsAFileOfManyBlocksWhole) {
  TempFolder temp;
  std::string bytes;
  // Three full blocks plus 17 bytes leaves the last block partly filled; i * 7 % 251 varies the
  // bytes so that a repeated or misplaced block would differ.
  for (std::size_t i = 0; i < 3 * platform::FileDescriptorStreamBuffer::kBlockBytes + 17; ++i) {
    bytes += static_cast<char>(i * 7 % 251);
  }
  temp.addFile("big.bin", bytes);
  platform::RegularFileStream stream(temp.path() + "/big.bin");
  EXPECT_TRUE(stream.isOpen());
  EXPECT_EQ(everything(stream), bytes);
  EXPECT_FALSE(stream.readFailed());

  temp.addFile("lines.txt", "one\ntwo");
  platform::RegularFileStream lines(temp.path() + "/lines.txt");
  std::string line;
  EXPECT_TRUE(std::getline(lines, line) && line == "one");
  EXPECT_TRUE(std::getline(lines, line) && line == "two");
  EXPECT_FALSE(std::getline(lines, line));
}

// What is not a regular file reads nothing, and says why; a FIFO no writer opens is not waited for.
TEST(RegularFileStream, AnythingButARegularFileReadsNothing) {
  TempFolder temp;
  temp.addFolder("folder");
  ASSERT_EQ(mkfifo((temp.path() + "/fifo").c_str(), 0600), 0);
  const struct {
    std::string path;
    platform::OpenFailure failure;
  } cases[] = {
      {temp.path() + "/missing", platform::OpenFailure::CannotOpen},
      {"", platform::OpenFailure::CannotOpen},
      {temp.path() + "/folder", platform::OpenFailure::NotRegularFile},
      {temp.path() + "/fifo", platform::OpenFailure::NotRegularFile},
      {"/dev/zero", platform::OpenFailure::NotRegularFile},
  };
  // An empty or missing path cannot be opened at all, while the folder, FIFO and device open but
  // are refused as not regular.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    platform::RegularFileStream stream(c.path);
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.failure(), c.failure);
    EXPECT_EQ(everything(stream), "");
  }
}

// Opens, but every read fails: the stream ends and tells so.
TEST(RegularFileStream, AFailedReadEndsTheStreamAndIsReported) {
  // /proc/self/mem opens as a regular file, yet reading it from the start fails.
  platform::RegularFileStream stream("/proc/self/mem");
  EXPECT_TRUE(stream.isOpen());
  EXPECT_EQ(everything(stream), "");
  EXPECT_TRUE(stream.readFailed());
}

}  // namespace
