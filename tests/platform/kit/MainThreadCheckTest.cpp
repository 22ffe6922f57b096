// The main-thread operations of the kit, called from another thread: a debug build names the fix once per
// operation in the kit's error log; a release build says nothing. Calls on the main thread are never reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "KitFixture.h"
#include "platform/kit/KitWin32.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"

namespace {

class MainThreadCheck : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    KitTestRecordErrorLog([this](const std::string& line) { fLog.push_back(line); });
  }
  void TearDown() override {
    KitTestRecordErrorLog({});
    KitFixture::TearDown();
  }

  std::vector<std::string> fLog;
};

struct Operation {
  const char* name;
  std::function<void()> call;  // leaves the kit as the fixture made it
};

const std::vector<Operation> kOperations = {
    {"GetMainWindowHandle", [] { GetMainWindowHandle(); }},
    {"RegisterTouchWindow", [] { RegisterTouchWindow(GetMainWindowHandle(), 0); }},
    {"SetDrawMode", [] { SetDrawMode(0); }},
};

TEST_F(MainThreadCheck, OnTheMainThreadNothingIsSaid) {
  for (const Operation& operation : kOperations) operation.call();
  EXPECT_TRUE(fLog.empty()) << fLog.front();
}

TEST_F(MainThreadCheck, FromAnotherThreadADebugBuildNamesTheFixOncePerOperation) {
  std::thread other([] {
    for (int round = 0; round < 2; ++round) {
      for (const Operation& operation : kOperations) operation.call();
    }
  });
  other.join();
#ifdef NDEBUG
  EXPECT_TRUE(fLog.empty()) << fLog.front();
#else
  ASSERT_EQ(fLog.size(), kOperations.size());
  for (std::size_t i = 0; i < kOperations.size(); ++i) {
    const std::string expected = std::string(kOperations[i].name) +
                                 " was called on a thread other than the system's main thread (the thread that "
                                 "called DxLib_Init): call it on the main thread, or hand the work to the main "
                                 "thread. Said once per operation.\n";
    EXPECT_EQ(fLog[i], expected);
  }
#endif
}

}  // namespace
