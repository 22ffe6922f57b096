/*
 * Exercises the KitPlainFile functions on one small file named in CP932 with other letter case and
 * backslashes: reads of whole items, seeks from start, current position or end, end-of-file,
 * closing, and how each call fails. On failure a read returns kFailed, Tell, Seek and Close return
 * -1, and Eof returns nonzero. A handle is a number; the stale-handle test treats its low 16 bits
 * as a slot that gets reused while the whole value differs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/files/TempFolder.h"
#include "platform/kit/KitFile.h"

namespace {

// The largest size_t, which the read returns on failure, as opposed to 0 when nothing was read.
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

class KitPlainFile : public testing::Test {
 protected:
  // The disk name is UTF-8, while helloPath spells this character in CP932 as 0x95 0x5C, whose
  // 0x5C second byte must not be taken for a separator.
  void SetUp() override { temp_.addFile("Data/\xE8\xA1\xA8/Hello.txt", "hello world"); }
  // The file, named in CP932 with other letter case and Windows separators.
  std::string helloPath() const { return temp_.path() + "\\data\\表\\HELLO.TXT"; }

  TempFolder temp_;
};

TEST_F(KitPlainFile, ReadsSeeksAndReportsTheEnd) {
  const KitFileHandle h = KitPlainFileOpen(helloPath().c_str(), 0, 1, 0);
  ASSERT_NE(h, 0u);
  char buffer[16] = {};
  EXPECT_EQ(KitPlainFileRead(buffer, 1, 5, h), 5u);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(KitPlainFileTell(h), 5);
  EXPECT_EQ(KitPlainFileEof(h), 0);

  // Origin 2 counts from the end of the 11-byte "hello world": 11 - 5 = 6.
  EXPECT_EQ(KitPlainFileSeek(h, -5, 2), 0);
  EXPECT_EQ(KitPlainFileTell(h), 6);
  // From 6, -7 would give -1.
  EXPECT_EQ(KitPlainFileSeek(h, -7, 1), -1);  // before the start: refused, position kept
  // Origin 3 is none of 0, 1 and 2.
  EXPECT_EQ(KitPlainFileSeek(h, 0, 3), -1);
  EXPECT_EQ(KitPlainFileTell(h), 6);

  // Five bytes left: one whole item of four, the partial second item still consumed.
  EXPECT_EQ(KitPlainFileRead(buffer, 4, 3, h), 1u);
  // Four bytes from the whole item plus the fifth from the partial one land in the buffer, and the
  // position reaches 11.
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(KitPlainFileTell(h), 11);
  EXPECT_NE(KitPlainFileEof(h), 0);
  EXPECT_EQ(KitPlainFileRead(buffer, 1, 1, h), 0u);

  // Origin 0 counts from the start.
  EXPECT_EQ(KitPlainFileSeek(h, 100, 0), 0);  // past the end is allowed, and reads nothing
  EXPECT_EQ(KitPlainFileRead(buffer, 1, 4, h), 0u);
  EXPECT_EQ(KitPlainFileIdleCheck(h), 1);
  EXPECT_EQ(KitPlainFileClose(h), 0);
}

TEST_F(KitPlainFile, RefusesOverflowingAndEmptyRequests) {
  const KitFileHandle h = KitPlainFileOpen(helloPath().c_str(), 0, 1, 0);
  ASSERT_NE(h, 0u);
  char buffer[4] = {};
  // (max / 2 + 1) * 2 is 2^64 on a 64-bit size_t, which wraps to 0, so the request must be
  // refused, not treated as empty.
  EXPECT_EQ(KitPlainFileRead(buffer, std::numeric_limits<std::size_t>::max() / 2 + 1, 2, h), kFailed);
  // A zero size or a zero count is an empty read returning 0, not a failure, and the position
  // stays at 0.
  EXPECT_EQ(KitPlainFileRead(buffer, 0, 5, h), 0u);
  EXPECT_EQ(KitPlainFileRead(buffer, 5, 0, h), 0u);
  EXPECT_EQ(KitPlainFileTell(h), 0);
  EXPECT_EQ(KitPlainFileSeek(h, std::numeric_limits<std::int64_t>::max(), 0), 0);
  // From int64 max, moving one more from the current position cannot be represented.
  EXPECT_EQ(KitPlainFileSeek(h, 1, 1), -1);  // would overflow the position
  EXPECT_EQ(KitPlainFileRead(buffer, 1, 4, h), 0u);
  EXPECT_EQ(KitPlainFileClose(h), 0);
}

TEST_F(KitPlainFile, EachHandleKeepsItsOwnPosition) {
  const KitFileHandle first = KitPlainFileOpen(helloPath().c_str(), 0, 1, 0);
  const KitFileHandle second = KitPlainFileOpen(helloPath().c_str(), 0, 1, 0);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  char buffer[6] = {};
  // The first handle takes "hello " and the second, from its own position 0, overwrites the buffer
  // with "hello".
  EXPECT_EQ(KitPlainFileRead(buffer, 6, 1, first), 1u);
  EXPECT_EQ(KitPlainFileRead(buffer, 5, 1, second), 1u);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(KitPlainFileClose(first), 0);
  // The second handle carries on from 5, where it stopped.
  EXPECT_EQ(KitPlainFileRead(buffer, 6, 1, second), 1u);  // still open after the other one closed
  EXPECT_EQ(std::string(buffer, 6), " world");
  EXPECT_EQ(KitPlainFileClose(second), 0);
}

TEST_F(KitPlainFile, StaleHandleNeverReachesALaterOpen) {
  const KitFileHandle stale = KitPlainFileOpen(helloPath().c_str(), 0, 1, 0);
  ASSERT_NE(stale, 0u);
  ASSERT_EQ(KitPlainFileClose(stale), 0);
  EXPECT_EQ(KitPlainFileClose(stale), -1);

  // Open until the closed handle's slot is in use again.
  std::vector<KitFileHandle> open;
  bool slotReused = false;
  for (int i = 0; i < 1000 && !slotReused; ++i) {
    open.push_back(KitPlainFileOpen(helloPath().c_str(), 0, 1, 0));
    ASSERT_NE(open.back(), 0u);
    EXPECT_NE(open.back(), stale);
    // Same low 16 bits as the closed handle means its slot is taken again.
    slotReused = (open.back() & 0xFFFF) == (stale & 0xFFFF);
  }
  EXPECT_TRUE(slotReused);
  char buffer[4];
  // Although its slot now holds an open file, the stale handle fails every call.
  EXPECT_EQ(KitPlainFileRead(buffer, 1, 4, stale), kFailed);
  EXPECT_EQ(KitPlainFileTell(stale), -1);
  EXPECT_EQ(KitPlainFileSeek(stale, 0, 0), -1);
  EXPECT_NE(KitPlainFileEof(stale), 0);
  EXPECT_EQ(KitPlainFileClose(stale), -1);
  for (KitFileHandle h : open) EXPECT_EQ(KitPlainFileClose(h), 0);
}

TEST_F(KitPlainFile, OpenFailsWithZero) {
  temp_.addFolder("folder");
  // A FIFO no writer ever opens, as a picture or a sound: the open neither waits for one nor takes it.
  ASSERT_EQ(mkfifo((temp_.path() + "/fifo.png").c_str(), 0600), 0);
  // A missing file, a folder, the FIFO, a device and an empty path: none gives a handle.
  for (const std::string& path : {temp_.path() + "\\missing.txt", temp_.path() + "\\folder",
                                  temp_.path() + "\\fifo.png", std::string("/dev/zero"), std::string()}) {
    EXPECT_EQ(KitPlainFileOpen(path.c_str(), 0, 1, 0), 0u) << path;
  }
  EXPECT_EQ(KitPlainFileOpen(nullptr, 0, 1, 0), 0u);
  char buffer[1];
  EXPECT_EQ(KitPlainFileRead(buffer, 1, 1, 0), kFailed);
  EXPECT_EQ(KitPlainFileClose(0), -1);
  // A handle that was never returned by an open.
  EXPECT_EQ(KitPlainFileTell(0xFFFFFFFFu), -1);
}

}  // namespace
