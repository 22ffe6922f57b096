/*
 * Tests how the framed TCP layer copes with peers that misbehave. The cases are a header claiming
 * more than kMaxFramePayload, a sender that outruns the receive queue, a peer that never reads,
 * one that vanishes, and a flood of connections nobody takes. A bad connection goes into an error
 * state reported as -1 and is logged, and later processNetworkMessages deletes it. Other
 * connections on the same layer keep carrying data meanwhile.
 */
#include <thread>

#include "NetworkLayerTest.h"
#include "network/FramedTcp.h"
#include "network/NetworkLimits.h"

TEST_F(NetworkLayerTest, AnOverlongFrameLengthPutsTheConnectionInErrorUntilThePumpDeletesIt) {
  // Three lengths are tried: one just past the limit, one with the top bit set and all ones, so a
  // signed or wrapped comparison would let one of them through.
  for (const std::uint32_t length : {kMaxFramePayload + 1, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    LoopbackListener listener;
    LoopbackPeer peer(-1);
    const int handle = connectPeer(listener, peer);
    ASSERT_TRUE(peer.sendAll(frameHeader(length) + "junk"));
    // -1 marks the handle as being in error, and the junk after the header is never delivered.
    ASSERT_TRUE(waitUntil([&] { return GetNetWorkDataLength(handle) == -1; }));
    EXPECT_TRUE(errorLogContains("受信データを保存するリングバッファのリサイズに失敗しました"));
    EXPECT_EQ(GetNetWorkAcceptState(handle), -1);
    EXPECT_TRUE(errorLogContains("このネットワークハンドルにはエラーが発生しています in GetNetWorkAcceptStateh\n"));

    // Once the pump has run the handle is gone, so querying it again still gives -1 but adds no
    // log line, and the peer reads nothing back.
    processNetworkMessages(1);
    const std::size_t logLines = errorLogLines().size();
    EXPECT_EQ(GetNetWorkDataLength(handle), -1);
    EXPECT_EQ(errorLogLines().size(), logLines);
    EXPECT_EQ(peer.receive(1), "");
  }
}

TEST_F(NetworkLayerTest, AFrameOfTheLargestLengthArrivesWhole) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  // A payload of exactly kMaxFramePayload is accepted, so the limit is inclusive.
  const std::string payload = streamBytes(0, kMaxFramePayload);
  ASSERT_TRUE(peer.sendAll(frame(payload)));
  ASSERT_TRUE(waitForReady(handle, static_cast<int>(kMaxFramePayload)));
  EXPECT_EQ(readReady(handle, static_cast<int>(kMaxFramePayload)), payload);
}

TEST_F(NetworkLayerTest, AFullReceiveQueueStopsReadingSoTcpHoldsThePeerBack) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  std::string stream;
  std::string allPayloads;
  while (stream.size() < 24u << 20) {
    const std::string payload = streamBytes(allPayloads.size(), kMaxFramePayload);
    stream += frame(payload);
    allPayloads += payload;
  }

  std::size_t offset = 0;
  int refusedInARow = 0;
  // Sends 64 KiB pieces without reading; a run of 100 refused sends counts as TCP holding the peer
  // back, and the loop is capped at 100000 attempts.
  for (int attempt = 0; attempt < 100000 && refusedInARow < 100 && offset < stream.size(); ++attempt) {
    const std::size_t sent = peer.sendSome(std::string_view(stream).substr(offset, 1 << 16));
    offset += sent;
    refusedInARow = sent == 0 ? refusedInARow + 1 : 0;
    if (sent == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Reaching the end of the stream would mean nothing ever pushed back.
  ASSERT_LT(offset, stream.size()) << "the peer was never held back";
  const int held = GetNetWorkDataLength(handle);
  EXPECT_GT(held, 0);
  EXPECT_LE(held, static_cast<int>(kReceiveQueueLimit));

  std::string received;
  // Sending resumes while the queue is drained, and everything must arrive in order, so pausing
  // the reads lost no data.
  ASSERT_TRUE(waitUntil(
      [&] {
        offset += peer.sendSome(std::string_view(stream).substr(offset, 1 << 16));
        const int ready = GetNetWorkDataLength(handle);
        if (ready > 0) {
          received += readReady(handle, ready);
        }
        return received.size() >= allPayloads.size();
      },
      20000));
  EXPECT_TRUE(received == allPayloads);
}

TEST_F(NetworkLayerTest, APeerThatNeverReadsCannotGrowTheSendQueueWithoutBound) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  // Fills the send queue until a send is refused; the refusal is logged for a 16384-byte send, yet
  // the connection stays accepted (state 1).
  const std::string accepted = sendUntilRefused(handle);
  EXPECT_TRUE(errorLogContains("送信データ 16384 byte の追加に失敗しました in NewWorkSend"));
  EXPECT_EQ(GetNetWorkAcceptState(handle), 1);

  std::string received;
  std::string payload;
  // Once the peer drains, exactly the accepted bytes arrive, and a later send goes through again.
  while (received.size() < accepted.size() && peer.receiveFrame(payload, kMaxFramePayload)) {
    received += payload;
  }
  EXPECT_TRUE(received == accepted);
  const std::string line("still here\0", 11);
  ASSERT_EQ(NetWorkSend(handle, line.data(), 11), 0);
  ASSERT_TRUE(peer.receiveFrame(payload, kMaxFramePayload));
  EXPECT_EQ(payload, line);
}

TEST_F(NetworkLayerTest, APeerThatVanishesWhileFramesWaitForItEndsOnlyItsConnection) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  sendUntilRefused(handle);
  // The peer is reset while frames still wait for it; the connection reports lost (0), sends fail
  // with -1, and the pump frees the handle.
  peer.reset();
  ASSERT_TRUE(waitUntil([&] { return GetNetWorkAcceptState(handle) == 0; }));
  EXPECT_EQ(NetWorkSend(handle, "x", 1), -1);
  processNetworkMessages(1);
  EXPECT_EQ(GetNetWorkAcceptState(handle), -1);
}

// Scanners that connect and never get taken must neither pile up nor crowd out the real guest, and the game's
// own connection must carry on meanwhile.
TEST_F(NetworkLayerTest, AFloodOfUntakenConnectionsStaysBoundedAndTheRealGuestGetsIn) {
  const int port = freePort();
  ASSERT_EQ(ListenTcp(port), 0);
  const int guest = connectToLoopback(port);
  int host = -1;
  ASSERT_TRUE(waitUntil([&] { return (host = TakeNewAcceptedConnection()) >= 0; }));
  // Counts open descriptors once the real pair is connected, as the baseline the flood is measured
  // against.
  const int baseline = openDescriptorCount();

  std::vector<LoopbackPeer> lingering;
  for (int i = 0; i < 300; ++i) {
    LoopbackPeer scanner = LoopbackPeer::connectTo(port);
    ASSERT_TRUE(scanner.valid());
    // Four kinds of scanner take turns: the first two are not kept past their iteration (one
    // silent, one sending half a frame), a third sends an overlong header and stays, and a fourth
    // stays silent.
    switch (i % 4) {
      case 0:
        break;
      case 1:
        scanner.sendAll(frame("half a frame").substr(0, 7));
        break;
      case 2:
        scanner.sendAll(frameHeader(0xFFFFFFFFu));
        lingering.push_back(std::move(scanner));
        break;
      default:
        lingering.push_back(std::move(scanner));
    }
    processNetworkMessages(0);
  }
  processNetworkMessages(0);
  const int lingeringCount = static_cast<int>(lingering.size());
  // Descriptors may exceed the baseline only by the scanners still held plus
  // kMaxUntakenConnections waiting to be taken.
  EXPECT_LE(openDescriptorCount(), baseline + lingeringCount + kMaxUntakenConnections);

  const std::string line("still here\0", 11);
  ASSERT_EQ(NetWorkSend(guest, line.data(), 11), 0);
  ASSERT_TRUE(waitForReady(host, 11));
  EXPECT_EQ(readReady(host, 11), line);

  LoopbackPeer realGuest = LoopbackPeer::connectTo(port);
  ASSERT_TRUE(realGuest.sendAll(frame(std::string("hi\0", 3))));
  std::vector<int> taken;
  int realHandle = -1;
  // Takes every pending connection and picks out the real guest by its 3 ready bytes; it must be
  // among at most kMaxUntakenConnections taken handles.
  ASSERT_TRUE(waitUntil([&] {
    for (int handle = TakeNewAcceptedConnection(); handle >= 0; handle = TakeNewAcceptedConnection()) {
      taken.push_back(handle);
    }
    for (const int handle : taken) {
      realHandle = GetNetWorkDataLength(handle) == 3 ? handle : realHandle;
    }
    return realHandle >= 0;
  }));
  EXPECT_EQ(readReady(realHandle, 3), std::string("hi\0", 3));
  EXPECT_LE(static_cast<int>(taken.size()), kMaxUntakenConnections);

  // With all peers closed, every taken handle must report lost or error, and after the pump the
  // descriptor count must drop back to the baseline while the original guest stays connected.
  lingering.clear();
  realGuest.close();
  for (const int handle : taken) {
    EXPECT_TRUE(waitUntil([&] { return GetNetWorkAcceptState(handle) <= 0; }));
  }
  processNetworkMessages(1);
  EXPECT_TRUE(waitUntil([&] { return openDescriptorCount() <= baseline; }));
  EXPECT_EQ(GetNetWorkAcceptState(guest), 1);
}
