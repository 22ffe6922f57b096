/*
 * Fixture support for the layer tests. Every error log line goes into fLogLines under fLogMutex.
 * The helpers build frames, find free ports, open layer connections with their raw far ends,
 * produce position-dependent byte streams, and wait in bounded loops.
 */
#include "NetworkLayerTest.h"

#include <dirent.h>

#include <thread>

#include "network/FramedTcp.h"
#include "platform/kit/testseams/KitTestSeams.h"

void NetworkLayerTest::SetUp() {
  // The lambda captures this, and every access to fLogLines takes fLogMutex.
  KitTestRecordErrorLog([this](const std::string& line) {
    std::lock_guard lock(fLogMutex);
    fLogLines.push_back(line);
  });
}

void NetworkLayerTest::TearDown() {
  terminateNetwork();
  // An empty function stops recording, so no later log line reaches a fixture that no longer
  // exists.
  KitTestRecordErrorLog({});
}

bool NetworkLayerTest::waitUntil(const std::function<bool()>& condition, int limitMs) {
  for (int elapsed = 0; elapsed < limitMs; ++elapsed) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last check after the limit, so a condition that became true during the final sleep still
  // counts.
  return condition();
}

std::string NetworkLayerTest::frameHeader(std::uint32_t length) {
  std::string header(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) {
    // Little-endian: for example, 300 gives the bytes 0x2c 0x01 0x00 0x00.
    header[i] = static_cast<char>(length >> (8 * i));
  }
  return header;
}

std::string NetworkLayerTest::frame(std::string_view payload) {
  return frameHeader(static_cast<std::uint32_t>(payload.size())) + std::string(payload);
}

int NetworkLayerTest::freePort() {
  LoopbackListener probe;
  // The probe's socket closes when it goes out of scope, which leaves its port unused.
  return probe.port();
}

int NetworkLayerTest::openDescriptorCount() {
  DIR* folder = ::opendir("/proc/self/fd");
  int count = 0;
  // Counts every entry readdir returns, so only counts taken the same way should be compared.
  while (::readdir(folder) != nullptr) {
    ++count;
  }
  ::closedir(folder);
  return count;
}

int NetworkLayerTest::connectToLoopback(int port) { return ConnectTcp(IPv4Address{{127, 0, 0, 1}}, port); }

int NetworkLayerTest::connectPeer(LoopbackListener& listener, LoopbackPeer& peer) {
  const int handle = connectToLoopback(listener.port());
  // EXPECT rather than ASSERT, so the handle is returned even when the connect failed.
  EXPECT_GE(handle, 0);
  peer = listener.accept();
  EXPECT_TRUE(peer.valid());
  return handle;
}

std::string NetworkLayerTest::streamBytes(std::size_t offset, std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t position = offset + i;
    // Position modulo 251 XOR the block number modulo 256; positions 0, 251 and 252 give 0, 1 and
    // 0, and the pattern repeats only every 64256 bytes, so a shifted 16384-byte chunk does not
    // match.
    bytes[i] = static_cast<char>(position % 251 ^ position / 251 % 256);
  }
  return bytes;
}

std::string NetworkLayerTest::readReady(int handle, int n) {
  std::string bytes(static_cast<std::size_t>(n), '\0');
  // The n-byte buffer is returned whatever NetWorkRecv returns; a nonzero result is recorded as a
  // test failure.
  EXPECT_EQ(NetWorkRecv(handle, bytes.data(), n), 0);
  return bytes;
}

std::string NetworkLayerTest::sendUntilRefused(int handle) {
  constexpr std::size_t kChunk = 16384;
  std::string accepted;
  for (int i = 0; i < 4096; ++i) {
    // Each chunk continues the stream at the offset reached so far, so the concatenated chunks are
    // one unbroken stream to compare against.
    const std::string chunk = streamBytes(accepted.size(), kChunk);
    if (NetWorkSend(handle, chunk.data(), static_cast<int>(kChunk)) != 0) {
      return accepted;
    }
    accepted += chunk;
  }
  ADD_FAILURE() << "NetWorkSend never refused";
  return accepted;
}

bool NetworkLayerTest::waitForReady(int handle, int count) {
  // Needs an exact match, so more ready bytes than expected also keep waiting until the 5000 ms
  // default runs out.
  return waitUntil([&] { return GetNetWorkDataLength(handle) == count; });
}

std::vector<std::string> NetworkLayerTest::errorLogLines() {
  std::lock_guard lock(fLogMutex);
  // Returns a copy made under the lock.
  return fLogLines;
}

bool NetworkLayerTest::errorLogContains(std::string_view text) {
  std::lock_guard lock(fLogMutex);
  for (const std::string& line : fLogLines) {
    if (line.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}
