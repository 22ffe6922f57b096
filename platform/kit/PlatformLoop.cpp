#include "platform/kit/PlatformLoop.h"

#include <chrono>

namespace kit {

PlatformLoop& PlatformLoop::instance() {
  static PlatformLoop loop;
  return loop;
}

void PlatformLoop::adoptCurrentThread() {
  fThreadId = std::this_thread::get_id();
  fRunning = true;
}

void PlatformLoop::run(const std::function<void()>& idle) {
  adoptCurrentThread();
  for (;;) {
    drain();
    if (idle) idle();
    std::unique_lock lock(fMutex);
    if (fStopRequested && fQueue.empty()) break;
    fWake.wait_for(lock, std::chrono::milliseconds(2), [&] { return !fQueue.empty() || fStopRequested; });
  }
  drain();
  std::lock_guard lock(fMutex);
  fRunning = false;
  fStopRequested = false;
  fThreadId = std::thread::id{};
}

void PlatformLoop::drain() {
  std::deque<std::function<void()>> batch;
  for (;;) {
    {
      std::lock_guard lock(fMutex);
      if (fQueue.empty()) return;
      batch.swap(fQueue);
    }
    for (std::function<void()>& command : batch) command();
    batch.clear();
  }
}

void PlatformLoop::startBackground(std::function<void()> idle) {
  if (running()) return;
  std::promise<void> started;
  std::future<void> ready = started.get_future();
  fBackground = std::thread([this, idle = std::move(idle), &started] {
    adoptCurrentThread();
    started.set_value();
    run(idle);
  });
  ready.wait();
}

void PlatformLoop::stop() {
  {
    std::lock_guard lock(fMutex);
    if (!fRunning) return;
    fStopRequested = true;
  }
  fWake.notify_all();
  if (fBackground.joinable() && fBackground.get_id() != std::this_thread::get_id()) fBackground.join();
}

void PlatformLoop::post(std::function<void()> command) {
  bool wasEmpty = false;
  {
    std::lock_guard lock(fMutex);
    wasEmpty = fQueue.empty();
    fQueue.push_back(std::move(command));
  }
  // The loop drains the whole queue once awake: only the first command of a burst needs to wake it.
  if (wasEmpty) fWake.notify_one();
}

}  // namespace kit

