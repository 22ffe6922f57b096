/*
 * Opens the kit once for the whole test program through a global gtest environment and shuts it
 * down after the last test. Each test gets a fresh working folder with the debug log restarted in
 * it. Between tests the virtual clock is switched off. eventually polls every 5 ms, for at most 20
 * seconds.
 */
#include "SoundKitFixture.h"

#include <thread>  // brings the clocks; <chrono> itself has no CP932 form

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "utility/DebugLog.h"

namespace {

class OpenKit : public testing::Environment {
 public:
  void SetUp() override {
    // The setup calls run in this order: a 64 x 48 graph mode, then windowed mode, then
    // initialisation.
    ASSERT_EQ(SetGraphMode(64, 48, 32, 60), 0);
    ASSERT_EQ(ChangeWindowMode(1), 0);
    ASSERT_EQ(DxLib_Init(), 0);
  }
  void TearDown() override { ShutdownKit(); }
};

[[maybe_unused]] testing::Environment* const g_openKit = testing::AddGlobalTestEnvironment(new OpenKit);

}  // namespace

void SoundKitFixture::SetUp() {
  fFolder = std::make_unique<ScopedWorkingFolder>();
  // The log restarts only after the new folder exists, so log() finds it in that folder.
  restartDebugLog();
}

void SoundKitFixture::TearDown() {
  // A test that turned on the virtual clock or its auto-advance would otherwise leave it on for
  // the next test.
  KitTestUseVirtualClock(false);
  KitTestSetClockAutoAdvance(false);
  fFolder.reset();
}

std::string SoundKitFixture::writeFile(const std::string& name, std::span<const std::uint8_t> bytes) const {
  ScopedWorkingFolder::write(fFolder->path() / name, std::string(bytes.begin(), bytes.end()));
  return name;
}

std::string SoundKitFixture::log() const { return ScopedWorkingFolder::read(fFolder->path() / "DEBUGLOG.txt"); }

bool eventually(const std::function<bool()>& condition) {
  // The limit is on the real steady clock, so the kit's virtual clock never shortens or stretches
  // it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
