// Fixture for tests of the framed TCP layer over loopback: captures the kit's error log, ends the layer after each
// test, and offers bounded waits and frame building.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "LoopbackListener.h"

class NetworkLayerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Polls `condition` every millisecond for at most `limitMs`; true once it holds.
  static bool waitUntil(const std::function<bool()>& condition, int limitMs = 5000);
  // A frame as it travels: 32-bit little-endian payload length, then the payload.
  static std::string frame(std::string_view payload);
  static std::string frameHeader(std::uint32_t length);
  // A loopback port that nobody listens on right now.
  static int freePort();
  // Descriptors the process holds open.
  static int openDescriptorCount();
  static int connectToLoopback(int port);
  // A layer connection to `listener` and the raw end it reaches; -1 (with a test failure) when that fails.
  static int connectPeer(LoopbackListener& listener, LoopbackPeer& peer);
  // Bytes whose value follows their position in a stream, so lost, doubled or reordered bytes show.
  static std::string streamBytes(std::size_t offset, std::size_t n);
  // NetWorkRecv of n bytes; empty with a test failure when that returns -1.
  static std::string readReady(int handle, int n);
  // Sends 16384-byte chunks until NetWorkSend refuses one (a test failure if it never does); the bytes it took.
  static std::string sendUntilRefused(int handle);
  // Waits until the handle reports `count` ready bytes.
  static bool waitForReady(int handle, int count);

  std::vector<std::string> errorLogLines();
  bool errorLogContains(std::string_view text);

 private:
  std::mutex fLogMutex;
  std::vector<std::string> fLogLines;
};
