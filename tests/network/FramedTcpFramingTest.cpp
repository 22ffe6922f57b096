/*
 * Tests that the framed TCP layer exposes payload bytes only once their whole frame has arrived. A
 * LoopbackPeer acts as the raw far end and sends length-prefixed frames built by frame(), while
 * GetNetWorkDataLength and NetWorkRecv read payloads back through a layer handle. In the other
 * direction, data given to NetWorkSend must reach the peer as frames no longer than
 * kMaxFramePayload. The last tests run the layer at both ends and push a long stream, or a block
 * of tiny frames, through partial reads.
 */
#include <random>
#include <thread>

#include "NetworkLayerTest.h"
#include "network/FramedTcp.h"
#include "network/NetworkLimits.h"

TEST_F(NetworkLayerTest, EveryPrefixOfAFrameStreamMakesExactlyItsCompleteFramesReadable) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  const std::vector<std::string> payloads = {"AB", "", std::string("hello\0", 6), streamBytes(0, 300)};
  std::string stream;
  std::string allPayloads;
  // Each entry pairs the stream length at which a frame ends with the payload total readable from
  // then on; for example, the "AB" frame makes 2 bytes readable once its header and both bytes are
  // in.
  std::vector<std::pair<std::size_t, int>> readyOnceSent;  // stream bytes sent -> bytes readable
  for (const std::string& payload : payloads) {
    stream += frame(payload);
    allPayloads += payload;
    readyOnceSent.emplace_back(stream.size(), static_cast<int>(allPayloads.size()));
  }
  const int total = static_cast<int>(allPayloads.size());
  // Each split sends the whole stream over the same connection in two parts and reads all of it
  // back, so every split starts with the queue empty.
  for (std::size_t split = 1; split < stream.size(); ++split) {
    int expected = 0;
    for (const auto& [end, ready] : readyOnceSent) {
      // The count ends at the last frame lying wholly within the first split bytes; the empty
      // frame ends later than "AB" but leaves the count at 2.
      expected = end <= split ? ready : expected;
    }
    ASSERT_TRUE(peer.sendAll(std::string_view(stream).substr(0, split)));
    ASSERT_TRUE(waitForReady(handle, expected)) << "split " << split;
    // The pause gives late bytes time to be counted, so the exact check below would see a partial
    // frame wrongly made readable.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(GetNetWorkDataLength(handle), expected) << "split " << split;
    ASSERT_TRUE(peer.sendAll(std::string_view(stream).substr(split)));
    ASSERT_TRUE(waitForReady(handle, total)) << "split " << split;
    ASSERT_EQ(readReady(handle, total), allPayloads) << "split " << split;
  }
}

TEST_F(NetworkLayerTest, ManyFramesInOneSegmentReadBackToBackAndOverlongReadsTakeNothing) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  std::string stream;
  std::string allPayloads;
  for (std::size_t i = 0; i < 200; ++i) {
    // Lengths i*7%500 include empty payloads, and continuing streamBytes from the running total
    // keeps the bytes in one sequence, so any reordering shows.
    const std::string payload = streamBytes(allPayloads.size(), i * 7 % 500);
    stream += frame(payload);
    allPayloads += payload;
  }
  const std::string next = frame("tail-of-next");
  // The first nine bytes of one more frame follow and must stay unreadable until the rest arrives.
  ASSERT_TRUE(peer.sendAll(stream + next.substr(0, 9)));
  const int ready = static_cast<int>(allPayloads.size());
  ASSERT_TRUE(waitForReady(handle, ready));

  std::string buffer(allPayloads.size() + 1, '\0');
  // Asking for one byte more than is ready fails with -1 and, as the next check shows, takes
  // nothing.
  EXPECT_EQ(NetWorkRecv(handle, buffer.data(), ready + 1), -1);
  EXPECT_EQ(GetNetWorkDataLength(handle), ready);
  EXPECT_EQ(readReady(handle, ready), allPayloads);
  EXPECT_EQ(GetNetWorkDataLength(handle), 0);

  ASSERT_TRUE(peer.sendAll(next.substr(9)));
  ASSERT_TRUE(waitForReady(handle, 12));
  EXPECT_EQ(readReady(handle, 12), "tail-of-next");
}

TEST_F(NetworkLayerTest, SentBytesTravelAsFramesNoLongerThanAReceiverAccepts) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  const std::string line("abc\0", 4);
  ASSERT_EQ(NetWorkSend(handle, line.data(), 4), 0);
  std::string payload;
  // A 4-byte send arrives as a single frame, its trailing null byte included.
  ASSERT_TRUE(peer.receiveFrame(payload, kMaxFramePayload));
  EXPECT_EQ(payload, line);

  // 3*kMaxFramePayload+1234 bytes need at least four frames; the loop accepts any split as long as
  // each frame fits the receiver's limit and the pieces join to the original.
  const std::string large = streamBytes(0, 3 * kMaxFramePayload + 1234);
  ASSERT_EQ(NetWorkSend(handle, large.data(), static_cast<int>(large.size())), 0);
  std::string received;
  while (received.size() < large.size() && peer.receiveFrame(payload, kMaxFramePayload)) {
    received += payload;
  }
  EXPECT_EQ(received, large);
}

TEST_F(NetworkLayerTest, TwoEndsOfTheLayerCarryAStreamBothWaysThroughPartialReads) {
  const int port = freePort();
  ASSERT_EQ(ListenTcp(port), 0);
  const int guest = connectToLoopback(port);
  ASSERT_GE(guest, 0);
  int host = -1;
  ASSERT_TRUE(waitUntil([&] { return (host = TakeNewAcceptedConnection()) >= 0; }));

  // A fixed seed makes the chunk sizes and partial read sizes the same on every run.
  std::mt19937 random(11);
  std::string sent;
  std::string received;
  std::string echoed;
  // Reads a random 1..ready prefix at the host and echoes it straight back, then drains whatever
  // the guest has received.
  const auto moveAlong = [&] {
    const int ready = GetNetWorkDataLength(host);
    if (ready > 0) {
      const std::string part = readReady(host, std::uniform_int_distribution<int>(1, ready)(random));
      received += part;
      EXPECT_EQ(NetWorkSend(host, part.data(), static_cast<int>(part.size())), 0);
    }
    const int back = GetNetWorkDataLength(guest);
    if (back > 0) {
      echoed += readReady(guest, back);
    }
  };
  for (int i = 0; i < 300; ++i) {
    const std::string chunk = streamBytes(sent.size(), std::uniform_int_distribution<std::size_t>(1, 6000)(random));
    ASSERT_EQ(NetWorkSend(guest, chunk.data(), static_cast<int>(chunk.size())), 0);
    sent += chunk;
    moveAlong();
  }
  // Once sending ends, pumping continues until every byte has made the round trip.
  ASSERT_TRUE(waitUntil([&] {
    moveAlong();
    return echoed.size() >= sent.size();
  }));
  EXPECT_EQ(received, sent);
  EXPECT_EQ(echoed, sent);
}

// A bulk stream of small frames puts headers across TCP segment boundaries, where a look at the socket sees only the
// first segment's part of a header: every frame must still come through.
TEST_F(NetworkLayerTest, AStreamOfTinyFramesSentInOneBlockArrivesWhole) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  constexpr std::size_t kFrames = 200000;
  const std::string payloads = streamBytes(0, kFrames);
  std::string stream;
  for (const char byte : payloads) {
    stream += frame(std::string(1, byte));
  }
  bool sent = false;
  // Sending from another thread lets the peer's send proceed while this thread keeps draining the
  // receive side.
  std::thread sender([&] { sent = peer.sendAll(stream); });
  std::string received;
  EXPECT_TRUE(waitUntil(
      [&] {
        const int ready = GetNetWorkDataLength(handle);
        if (ready > 0) {
          received += readReady(handle, ready);
        }
        return received.size() >= kFrames;
      },
      20000))
      << received.size() << " of " << kFrames;
  sender.join();
  EXPECT_TRUE(sent);
  EXPECT_TRUE(received == payloads);
}
