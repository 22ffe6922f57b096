/*
 * A singleton loop owns the platform thread: run() alternates draining the posted FIFO, reading
 * events and sleeping, either on a condition variable or in the installed EventWait. Shared state
 * sits under one mutex, and post() and stop() wake the sleeper through wakeLocked(). runAside
 * hands one job to a lazily started helper thread and keeps reading events until it is done.
 */
#include "platform/kit/PlatformLoop.h"

#include <chrono>

namespace kit {

namespace {
std::int64_t steadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

PlatformLoop& PlatformLoop::instance() {
  static PlatformLoop loop;
  return loop;
}

PlatformLoop::~PlatformLoop() {
  {
    std::lock_guard lock(fMutex);
    fAsideStop = true;
  }
  fAsideWake.notify_all();
  if (fAsideThread.joinable()) fAsideThread.join();
}

void PlatformLoop::adoptCurrentThread() {
  fThreadId = std::this_thread::get_id();
  fRunning = true;
}

void PlatformLoop::run(const std::function<void()>& pumpEvents) {
  adoptCurrentThread();
  fPumpEvents = pumpEvents;
  for (;;) {
    drain();
    this->pumpEvents();
    {
      std::lock_guard lock(fMutex);
      // Stop takes effect only once the queue is empty, so commands posted before stop() still
      // run.
      if (fStopRequested && fQueue.empty()) break;
    }
    sleepUntil([&] { return !fQueue.empty() || fStopRequested; });
  }
  drain();
  fPumpEvents = nullptr;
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
      // The whole queue is taken under the lock and run without it, so commands may post more for
      // the next pass.
      batch.swap(fQueue);
    }
    for (std::function<void()>& command : batch) {
      command();
      // Long commands would starve input otherwise: events are read once 250 microseconds have
      // passed since the last read.
      pumpEventsIfDue();
    }
    batch.clear();
  }
}

void PlatformLoop::pumpEvents() {
  fLastPumpMicros = steadyMicros();
  if (fPumpEvents) fPumpEvents();
}

void PlatformLoop::pumpEventsIfDue() {
  if (steadyMicros() - fLastPumpMicros >= kPumpIntervalMicros) pumpEvents();
}

template <typename Ready>
void PlatformLoop::sleepUntil(const Ready& ready) {
  std::unique_lock lock(fMutex);
  if (ready()) return;
  const EventWait* events = fEventWait;
  if (events == nullptr) {
    fWake.wait_for(lock, std::chrono::milliseconds(kLongestSleepMs), ready);
    return;
  }
  // The mutex cannot be held while sleeping in the EventWait, and this flag tells wakeLocked to
  // call wake() instead of relying on the condition variable.
  fSleepingOnEvents = true;
  lock.unlock();
  events->waitForEvent(kLongestSleepMs);
  lock.lock();
  fSleepingOnEvents = false;
}

void PlatformLoop::wakeLocked() {
  if (fSleepingOnEvents) {
    // One wake-up event is enough until the loop sleeps again.
    fSleepingOnEvents = false;
    fEventWait->wake();
  }
  fWake.notify_all();
}

void PlatformLoop::setEventWait(const EventWait* wait) {
  std::lock_guard lock(fMutex);
  fEventWait = wait;
}

bool PlatformLoop::waitsForEvents() {
  std::lock_guard lock(fMutex);
  return fEventWait != nullptr;
}

void PlatformLoop::runAside(const std::function<void()>& job) {
  std::unique_lock lock(fMutex);
  if (!onPlatformThread() || fEventWait == nullptr || fAsideJob != nullptr) {
    // Without events to read meanwhile a second thread gains nothing.
    lock.unlock();
    job();
    return;
  }
  // The helper starts with the first aside job and lives until the destructor joins it.
  if (!fAsideThread.joinable()) fAsideThread = std::thread([this] { asideThreadMain(); });
  fAsideJob = &job;
  fAsideDone = false;
  fAsideWake.notify_all();
  lock.unlock();
  for (;;) {
    sleepUntil([&] { return fAsideDone; });
    pumpEvents();
    std::lock_guard done(fMutex);
    // Checked again after pumping, since sleepUntil also returns on an event or timeout before the
    // job is done.
    if (fAsideDone) {
      fAsideJob = nullptr;
      return;
    }
  }
}

void PlatformLoop::asideThreadMain() {
  std::unique_lock lock(fMutex);
  for (;;) {
    // fAsideJob stays set until runAside clears it, so fAsideDone keeps the helper from running
    // the same job twice.
    fAsideWake.wait(lock, [&] { return fAsideStop || (fAsideJob != nullptr && !fAsideDone); });
    if (fAsideStop) return;
    const std::function<void()>* job = fAsideJob;
    lock.unlock();
    (*job)();
    lock.lock();
    fAsideDone = true;
    wakeLocked();
  }
}

void PlatformLoop::startBackground(std::function<void()> pumpEvents) {
  if (running()) return;
  std::promise<void> started;
  std::future<void> ready = started.get_future();
  fBackground = std::thread([this, pumpEvents = std::move(pumpEvents), &started] {
    adoptCurrentThread();
    // adoptCurrentThread has set fRunning by now, so startBackground returns only once running()
    // is true, and `started` outlives the wait.
    started.set_value();
    run(pumpEvents);
  });
  ready.wait();
}

void PlatformLoop::stop() {
  {
    std::lock_guard lock(fMutex);
    if (!fRunning) return;
    fStopRequested = true;
    wakeLocked();
  }
  // A stop() called from a command inside the background loop must not join its own thread.
  if (fBackground.joinable() && fBackground.get_id() != std::this_thread::get_id()) fBackground.join();
}

void PlatformLoop::post(std::function<void()> command) {
  std::lock_guard lock(fMutex);
  const bool wasEmpty = fQueue.empty();
  fQueue.push_back(std::move(command));
  // The loop drains the whole queue once awake: only the first command of a burst needs to wake it.
  if (wasEmpty) wakeLocked();
}

}  // namespace kit
