#include <climits>
#include <thread>

#include "NetworkLayerTest.h"
#include "network/FramedTcp.h"
#include "network/NetworkLimits.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/SilentPort.h"

// The log names what the socket itself reported (or why the wait ended), never the "in progress" of the connect
// that started it.
TEST_F(NetworkLayerTest, AFailedConnectLogsTheDottedAddressAndItsRealCause) {
  SilentPort silent;
  // Each case pairs a port with whether the window is closed during the connect, and gives the
  // bracketed code expected on the line after the address; the silent port is used twice, once
  // with the window open and once closed.
  struct Case {
    const char* what;
    int port;
    bool windowClosed;
    const char* cause;
  } cases[] = {
      {"nobody listens", freePort(), false, "[111]"},
      {"nobody answers within 2 s", silent.port(), false, "[110]"},
      {"the window was closed", silent.port(), true, "[125]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.windowClosed) {
      // The window is closed only for the case that tests it, and only around the connect.
      KitTestCloseWindow();
    }
    EXPECT_EQ(connectToLoopback(c.port), -1);
    // Reopened after every case, so the next case and the following tests start with the window
    // open.
    KitTestReopenWindow();
    // The embedded newline requires the cause on the line directly after the address line, not
    // merely somewhere in the log.
    EXPECT_TRUE(errorLogContains(std::string("127.0.0.1 への接続に失敗しました。\n") + c.cause));
  }
  // Checked once against the whole log, so a single stray line from any of the three cases fails
  // the test.
  EXPECT_FALSE(errorLogContains("[115]"));
}

// A guest that went before the host took it never ends a host's wait, however it went and whether or not a pump
// has seen it go; the first guest still there is the one handed out.
TEST_F(NetworkLayerTest, OnlyAGuestThatIsStillConnectedIsHandedOut) {
  const int port = freePort();
  ASSERT_EQ(ListenTcp(port), 0);
  // Three ways a guest can leave right after connecting; the third sends a complete frame first,
  // so even a guest with readable data must not be handed out once it is gone.
  struct Going {
    const char* what;
    void (*go)(LoopbackPeer&);
  } goings[] = {
      {"reset at once", [](LoopbackPeer& guest) { guest.reset(); }},
      {"closed at once", [](LoopbackPeer& guest) { guest.close(); }},
      {"a line, then closed", [](LoopbackPeer& guest) {
         guest.sendAll(frame(std::string("hi\0", 3)));
         guest.close();
       }},
  };
  for (const Going& going : goings) {
    SCOPED_TRACE(going.what);
    LoopbackPeer guest = LoopbackPeer::connectTo(port);
    ASSERT_TRUE(guest.valid());
    going.go(guest);
    // 100 takes, 1 ms apart, all returning -1; this covers both the time before the layer has
    // noticed the departure and the time after.
    for (int take = 0; take < 100; ++take) {
      ASSERT_EQ(TakeNewAcceptedConnection(), -1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Only this guest remains, so the handle taken next must belong to it, and state 1 shows it is
  // still connected.
  LoopbackPeer stays = LoopbackPeer::connectTo(port);
  int host = -1;
  ASSERT_TRUE(waitUntil([&] { return (host = TakeNewAcceptedConnection()) >= 0; }));
  EXPECT_EQ(GetNetWorkAcceptState(host), 1);
  // The ready count of 5 is the payload "here" plus its NUL; the 4-byte header is not counted.
  ASSERT_TRUE(stays.sendAll(frame(std::string("here\0", 5))));
  EXPECT_TRUE(waitForReady(host, 5));
}

TEST_F(NetworkLayerTest, ClosingAConnectionSendsWhatWasQueuedThenEndsItForThePeerAndTheCaller) {
  LoopbackListener listener;
  // Starts invalid; connectPeer move-assigns the accepted raw end into it.
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  const std::string line("bye\0", 4);
  ASSERT_EQ(NetWorkSend(handle, line.data(), 4), 0);
  // Closing straight after queueing must still deliver the frame before the end reaches the peer.
  EXPECT_EQ(CloseNetWork(handle), 0);
  std::string payload;
  ASSERT_TRUE(peer.receiveFrame(payload, kMaxFramePayload));
  EXPECT_EQ(payload, line);
  EXPECT_TRUE(peer.endedByFarSide());
  // After the close the handle is unknown (-1), so a second close fails, and so does closing -1.
  EXPECT_EQ(GetNetWorkAcceptState(handle), -1);
  EXPECT_EQ(CloseNetWork(handle), -1);
  EXPECT_EQ(CloseNetWork(-1), -1);
}

TEST_F(NetworkLayerTest, ConnectToAListenerThatStoppedFails) {
  const int port = freePort();
  ASSERT_EQ(ListenTcp(port), 0);
  EXPECT_TRUE(LoopbackPeer::connectTo(port).valid());
  // Ending the layer removes its listener, so a raw connect and a layer connect to the same port
  // are both refused.
  terminateNetwork();
  EXPECT_FALSE(LoopbackPeer::connectTo(port).valid());
  EXPECT_EQ(connectToLoopback(port), -1);
}

TEST_F(NetworkLayerTest, OneListenerKeepsAcceptingAndConnectReusesALiveConnection) {
  const int port = freePort();
  ASSERT_EQ(ListenTcp(port), 0);
  // Only one listener exists at a time: listening again fails both on the same port and on a new
  // one.
  EXPECT_EQ(ListenTcp(port), -1);
  EXPECT_EQ(ListenTcp(freePort()), -1);

  const int guest = connectToLoopback(port);
  ASSERT_GE(guest, 0);
  // While the first connection is alive, connecting again to the same port returns the same handle
  // rather than opening a new one.
  EXPECT_EQ(connectToLoopback(port), guest);
  int host = -1;
  ASSERT_TRUE(waitUntil([&] { return (host = TakeNewAcceptedConnection()) >= 0; }));
  // Both ends of one loopback connection belong to this process: the guest handle and the host
  // handle taken from the listener.
  EXPECT_EQ(GetNetWorkAcceptState(host), 1);
  EXPECT_EQ(GetNetWorkAcceptState(guest), 1);

  LoopbackPeer second = LoopbackPeer::connectTo(port);
  ASSERT_TRUE(second.valid());
  int other = -1;
  ASSERT_TRUE(waitUntil([&] { return (other = TakeNewAcceptedConnection()) >= 0; }));
  // A second guest yields a different host handle, and once it is taken nothing is left waiting.
  EXPECT_NE(other, host);
  EXPECT_EQ(TakeNewAcceptedConnection(), -1);

  const std::string line("ping\0", 5);
  ASSERT_EQ(NetWorkSend(guest, line.data(), 5), 0);
  ASSERT_TRUE(waitForReady(host, 5));
  EXPECT_EQ(readReady(host, 5), line);
}

// However the peer ends, complete frames stay readable, the loss is reported once as 0, and the next
// pump of the kit deletes the handle, after which it fails silently.
TEST_F(NetworkLayerTest, APeerThatEndsLeavesItsCompleteFramesThenTheHandleGoes) {
  struct Ending {
    const char* name;
    std::string afterWholeFrame;
    bool vanishes;
  };
  // afterWholeFrame is what follows one complete 6-byte frame: nothing, 2 of 4 header bytes, the
  // 4-byte header plus 5 of 14 payload bytes, or the header plus 2 of 4; vanishes picks a reset
  // instead of a clean close.
  const std::vector<Ending> endings = {
      {"closes between frames", "", false},
      {"closes inside a header", std::string("\x05\x00", 2), false},
      {"closes inside a payload", frame("never finished").substr(0, 9), false},
      {"vanishes inside a payload", frame("lost").substr(0, 6), true},
      {"vanishes between frames", "", true},
  };
  const std::string whole("whole\0", 6);
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    LoopbackListener listener;
    LoopbackPeer peer(-1);
    const int handle = connectPeer(listener, peer);
    ASSERT_TRUE(peer.sendAll(frame(whole) + ending.afterWholeFrame));
    // Waiting for all 6 bytes before ending guarantees the whole frame arrived before the end did.
    ASSERT_TRUE(waitForReady(handle, 6));
    ending.vanishes ? peer.reset() : peer.close();

    // State 0 marks a lost connection whose handle still exists.
    ASSERT_TRUE(waitUntil([&] { return GetNetWorkAcceptState(handle) == 0; }));
    // Only the complete frame counts as ready; the partial tail is never readable, and sending on
    // the lost handle is refused.
    EXPECT_EQ(GetNetWorkDataLength(handle), 6);
    EXPECT_EQ(readReady(handle, 6), whole);
    EXPECT_EQ(NetWorkSend(handle, "x", 1), -1);

    // One pump deletes the lost handle.
    processNetworkMessages(1);
    // From here on every call fails with -1 and adds no line to the error log.
    const std::size_t logLines = errorLogLines().size();
    char byte = 0;
    EXPECT_EQ(GetNetWorkAcceptState(handle), -1);
    EXPECT_EQ(GetNetWorkDataLength(handle), -1);
    EXPECT_EQ(NetWorkRecv(handle, &byte, 0), -1);
    EXPECT_EQ(errorLogLines().size(), logLines);
  }
}

TEST_F(NetworkLayerTest, HandlesOfDeletedConnectionsAndForeignValuesFailSilently) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  // A handle that has been lost and then deleted by a pump; fresh is opened on the same listener
  // afterwards and must get a different value.
  const int stale = connectPeer(listener, peer);
  peer.close();
  ASSERT_TRUE(waitUntil([&] { return GetNetWorkAcceptState(stale) == 0; }));
  processNetworkMessages(1);
  const int fresh = connectPeer(listener, peer);
  ASSERT_GE(fresh, 0);
  EXPECT_NE(fresh, stale);

  const std::size_t logLines = errorLogLines().size();
  char buffer[4] = {};
  // Values the layer never issued or no longer owns: the deleted handle, negatives, small values,
  // both int extremes, and values 1 and 1 << 13 = 8192 above fresh.
  for (const int handle : {stale, -1, 0, 1, INT_MIN, INT_MAX, fresh + 1, fresh + (1 << 13)}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(GetNetWorkAcceptState(handle), -1);
    EXPECT_EQ(GetNetWorkDataLength(handle), -1);
    EXPECT_EQ(NetWorkRecv(handle, buffer, 0), -1);
    EXPECT_EQ(NetWorkSend(handle, buffer, 1), -1);
  }
  // A live handle still rejects negative lengths and a null buffer with a nonzero length.
  EXPECT_EQ(NetWorkRecv(fresh, buffer, -1), -1);
  EXPECT_EQ(NetWorkSend(fresh, buffer, -1), -1);
  EXPECT_EQ(NetWorkSend(fresh, nullptr, 4), -1);
  // None of these rejections logs anything, and the live connection is still connected afterwards.
  EXPECT_EQ(errorLogLines().size(), logLines);
  EXPECT_EQ(GetNetWorkAcceptState(fresh), 1);
}

TEST_F(NetworkLayerTest, NoHandleValueACallerPassesStopsTheListener) {
  const int port = freePort();
  ASSERT_EQ(ListenTcp(port), 0);
  // Queries every value from 0 to twice kMaxNetHandles; none of them may disturb the listener,
  // which must still accept after a pump.
  for (int handle = 0; handle < 2 * kMaxNetHandles; ++handle) {
    GetNetWorkAcceptState(handle);
  }
  processNetworkMessages(1);
  LoopbackPeer guest = LoopbackPeer::connectTo(port);
  ASSERT_TRUE(guest.valid());
  int host = -1;
  ASSERT_TRUE(waitUntil([&] { return (host = TakeNewAcceptedConnection()) >= 0; }));
}

TEST_F(NetworkLayerTest, TheEndOfTheKitStillDeliversQueuedFrames) {
  LoopbackListener listener;
  LoopbackPeer peer(-1);
  const int handle = connectPeer(listener, peer);
  // Fills the layer's send queue until a send is refused; accepted holds exactly the bytes that
  // were taken.
  const std::string accepted = sendUntilRefused(handle);
  std::string received;
  std::thread reader([&] {
    // The reader starts 50 ms late, so terminateNetwork begins while frames are still queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string payload;
    // Reads frames until the byte count matches or a read fails (peer ended or 5 s timeout);
    // received is only read after join.
    while (received.size() < accepted.size() && peer.receiveFrame(payload, kMaxFramePayload)) {
      received += payload;
    }
  });
  terminateNetwork();
  reader.join();
  EXPECT_TRUE(received == accepted);
}

TEST_F(NetworkLayerTest, StoppingTheListenerRefusesNewGuestsClosesUntakenOnesAndKeepsTakenOnes) {
  // With no listener, stopping fails.
  EXPECT_EQ(StopListenTcp(), -1) << "nobody listens yet";
  const int port = freePort();
  ASSERT_EQ(ListenTcp(port), 0);
  const int taken = connectToLoopback(port);
  ASSERT_GE(taken, 0);
  int host = -1;
  ASSERT_TRUE(waitUntil([&] { return (host = TakeNewAcceptedConnection()) >= 0; }));
  LoopbackPeer untaken = LoopbackPeer::connectTo(port);
  ASSERT_TRUE(untaken.valid());
  processNetworkMessages(0);

  // Stopping succeeds once; a second stop finds nothing to stop.
  EXPECT_EQ(StopListenTcp(), 0);
  EXPECT_EQ(StopListenTcp(), -1);
  EXPECT_FALSE(LoopbackPeer::connectTo(port).valid()) << "a guest now is refused";
  EXPECT_EQ(TakeNewAcceptedConnection(), -1);
  // An empty read of one byte means the layer's end of the untaken guest was closed (or 5 s passed
  // with nothing).
  EXPECT_EQ(untaken.receive(1), "") << "the guest that was never taken is let go";
  // Connections that were already taken survive the stop at both ends.
  EXPECT_EQ(GetNetWorkAcceptState(host), 1);
  EXPECT_EQ(GetNetWorkAcceptState(taken), 1);

  // After a stop, the same port can be listened on again.
  ASSERT_EQ(ListenTcp(port), 0) << "the port can be listened on again";
  EXPECT_TRUE(LoopbackPeer::connectTo(port).valid());
}
