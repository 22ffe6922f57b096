// What the program's entry gives the kit before the kit runs the system: its hooks into the system's layers. The
// network's two are checked by what they do: the kit's message pump frees a connection whose peer has gone, and the
// kit's end closes the connections still open and the listener. Without them lost connections would never be freed.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "network/FramedTcp.h"
#include "network/LoopbackListener.h"
#include "network/LoopbackPeer.h"
#include "platform/kit/KitWindow.h"
#include "support/ScopedWorkingFolder.h"

int vostelkarnMain();

namespace {

int (*g_systemMain)() = nullptr;

bool waitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 5000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

int takeGuest() {
  int handle = -1;
  waitUntil([&] { return (handle = TakeNewAcceptedConnection()) >= 0; });
  return handle;
}

}  // namespace

// In place of the kit's: the entry hands the system's main over, and nothing runs it.
int runSystemInTest(int (*systemMain)()) {
  g_systemMain = systemMain;
  return 0;
}

TEST(ProgramEntry, TheKitsPumpFreesLostConnectionsAndTheKitsEndClosesTheNetwork) {
  ScopedWorkingFolder folder;
  ASSERT_EQ(vostelkarnMain(), 0);
  ASSERT_NE(g_systemMain, nullptr) << "the entry handed the system to the kit";
  ASSERT_EQ(SetGraphMode(64, 48, 32, 60), 0);
  ASSERT_EQ(DxLib_Init(), 0);
  int port = 0;
  {
    LoopbackListener probe;
    port = probe.port();
  }
  ASSERT_EQ(ListenTcp(port), 0);

  LoopbackPeer lost = LoopbackPeer::connectTo(port);
  const int lostHandle = takeGuest();
  ASSERT_GE(lostHandle, 0);
  lost.close();
  ASSERT_TRUE(waitUntil([&] { return GetNetWorkAcceptState(lostHandle) == 0; })) << "the loss is noticed";
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(GetNetWorkAcceptState(lostHandle), -1) << "the kit's pump freed the lost connection";

  LoopbackPeer open = LoopbackPeer::connectTo(port);
  const int openHandle = takeGuest();
  ASSERT_GE(openHandle, 0);
  ShutdownKit();
  EXPECT_TRUE(open.endedByFarSide()) << "the kit's end closed the open connection";
  EXPECT_FALSE(LoopbackPeer::connectTo(port).valid()) << "and the listener";
}
