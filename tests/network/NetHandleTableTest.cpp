/*
 * Checks NetHandleTable's handles: once removed, a handle stays unknown even after its slot is
 * reused; a full table refuses to create more; and values the table never issued find and remove
 * nothing.
 */
#include "network/NetHandleTable.h"

#include <gtest/gtest.h>

#include <climits>

TEST(NetHandleTable, StaleHandleNeverNamesTheConnectionThatReusesItsSlot) {
  NetHandleTable table(4);
  const int first = table.create(std::make_unique<NetConnection>());
  ASSERT_GE(first, 0);
  ASSERT_NE(table.remove(first), nullptr);
  // 1000 create and remove rounds in one freed slot; no round may get the first handle's value
  // again, and a second remove of the same handle returns null.
  for (int round = 0; round < 1000; ++round) {
    const int reused = table.create(std::make_unique<NetConnection>());
    ASSERT_GE(reused, 0);
    EXPECT_NE(reused, first);
    EXPECT_EQ(table.find(first), nullptr);
    EXPECT_NE(table.find(reused), nullptr);
    ASSERT_NE(table.remove(reused), nullptr);
    EXPECT_EQ(table.find(reused), nullptr);
    EXPECT_EQ(table.remove(reused), nullptr);
  }
}

TEST(NetHandleTable, StopsAtCapacityAndIgnoresForeignHandles) {
  NetHandleTable table(3);
  std::vector<int> handles;
  for (int i = 0; i < 3; ++i) {
    handles.push_back(table.create(std::make_unique<NetConnection>()));
    ASSERT_GE(handles.back(), 0);
  }
  // A fourth creation in a 3-slot table returns -1 and leaves the existing handles unchanged, in
  // their creation order.
  EXPECT_EQ(table.create(std::make_unique<NetConnection>()), -1);
  EXPECT_EQ(table.handles(), handles);
  // Foreign values include 0 and 3, values 3 and 8192 above issued handles, and both int extremes.
  for (const int foreign : {-1, INT_MIN, INT_MAX, 0, 3, handles[0] + 3, handles[2] + 8192}) {
    EXPECT_EQ(table.find(foreign), nullptr) << foreign;
    EXPECT_EQ(table.remove(foreign), nullptr) << foreign;
  }
  EXPECT_EQ(table.handles(), handles);
}
