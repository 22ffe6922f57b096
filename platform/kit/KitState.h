// The kit's process-wide state shared between the platform thread and the callers: settings recorded before
// DxLib_Init, the life-cycle flags, input state kept from SDL events, and touch batches waiting for delivery
// on the system's main thread.
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit/KitWin32.h"
#include "platform/kit/KitWindowState.h"
#include "platform/kit/TouchBatcher.h"

namespace kit {

class KitState {
 public:
  static KitState& instance();

  // Life cycle.
  std::atomic<bool> initialized{false};
  std::atomic<bool> shutDown{false};
  std::atomic<bool> closed{false};
  std::atomic<std::thread::id> mainThread{};
  bool isMainThread() const { return std::this_thread::get_id() == mainThread.load(); }
  bool usable() const { return initialized.load() && !shutDown.load(); }

  // Settings recorded before DxLib_Init (main thread only).
  WindowSettings window;
  // The back buffer's size, set by DxLib_Init before it returns (the settings' size, or less on a small desktop).
  std::atomic<int> backBufferWidth{0};
  std::atomic<int> backBufferHeight{0};
  std::atomic<int> defaultFontSize{16};

  // Input kept by the platform thread, read by any thread.
  std::array<std::atomic<bool>, 512> keys{};
  std::atomic<int> mouseX{0};
  std::atomic<int> mouseY{0};
  std::atomic<int> mouseButtons{0};
  std::atomic<bool> touchDevice{false};
  // The typed-character queue: bytes of the system code page. A byte that finds it full is dropped.
  // It holds the longest line a screen takes (64 KiB with its end) typed while the screen reads nothing: a player
  // who types two hundred two-byte characters a second during a frame as slow as the slowest message pump (2 s)
  // adds 800 bytes.
  static constexpr std::size_t kTypedQueueCapacity = 64 * 1024;
  void pushTypedChar(char c);
  // Whole characters, in order, as long as each fits.
  void pushTypedText(const std::string& cp932);
  int popTypedChar();

  // Touch batches, made on the platform thread, delivered on the main thread by its next pump (without a round trip
  // to the platform thread).
  TouchBatcher batcher;  // platform thread only
  void queueBatches(std::vector<TouchBatcher::Batch> batches);
  std::vector<TouchBatcher::Batch> takeBatches();
  std::atomic<WindowMessageHookFn> hook{nullptr};

  void resetInput();

 private:
  KitState() = default;
  std::mutex fMutex;
  std::deque<char> fTyped;
  std::vector<TouchBatcher::Batch> fPendingBatches;
};

// Delivers the queued touch batches to the hook. Main thread only.
void deliverWindowMessages();
// Platform thread, at every wake-up of its loop and between commands: reads every SDL event and queues the touch batches they
// make, waking the main thread's waits.
void pumpPlatformEventsHere();

}  // namespace kit
