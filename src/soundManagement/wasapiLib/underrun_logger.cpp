/*
 * Hands underruns from the render thread to a logging thread through a single-producer ring. `add`
 * writes an entry and publishes it by advancing `added`, and `drain` logs entries up to that
 * count, freeing each one by advancing `taken`. When the ring is full, `add` only sums the count
 * and frames into atomics, which `drain` reports as one unlisted total. The logging thread drains
 * and ticks the report every tenth of a second until `stop_thread` joins it. `finish` then drains
 * once more and flushes.
 */
#include "soundManagement/wasapiLib/underrun_logger.h"

#include <system_error>

#include "platform/audio/AudioLog.h"
#include "platform/kit/KitInput.h"
#include "utility/DebugLog.h"

namespace soundManagement::wasapiLib {

namespace {

constexpr int kLogStepMilliseconds = 100;

}  // namespace

underrun_logger::~underrun_logger() { stop_thread(); }

// Without a thread (the system refused one) the underruns are logged when the music ends.
void underrun_logger::start() {
  stopping = false;
  try {
    thread = std::thread(&underrun_logger::run, this);
  } catch (const std::system_error&) {
  }
}

void underrun_logger::add(int count, std::uint64_t frames, std::uint32_t device_rate, int now) {
  rate.store(device_rate, std::memory_order_relaxed);
  const std::size_t at = added.load(std::memory_order_relaxed);
  // Both indices only grow, so their unsigned difference is the number of entries not yet drained,
  // even after they wrap.
  if (at - taken.load(std::memory_order_acquire) >= kCapacity) {
    unlisted.fetch_add(count, std::memory_order_relaxed);
    unlisted_frames.fetch_add(frames, std::memory_order_relaxed);
    return;
  }
  entries[at % kCapacity] = underrun{count, frames, device_rate, now};
  // The release comes after the entry is written, so drain's acquire load of `added` sees the
  // whole entry.
  added.store(at + 1, std::memory_order_release);
}

void underrun_logger::add_dropped_effect() { dropped_effects.fetch_add(1, std::memory_order_relaxed); }

void underrun_logger::finish() {
  stop_thread();
  drain();
  report.flush(GetNowMilliseconds());
}

void underrun_logger::stop_thread() {
  if (!thread.joinable()) {
    return;
  }
  {
    std::lock_guard lock(wake_mutex);
    stopping = true;
  }
  wake.notify_all();
  thread.join();
}

// What came in before the stop is logged here too, not left to the render thread.
void underrun_logger::run() {
  std::unique_lock lock(wake_mutex);
  for (bool last = false; !last;) {
    // The predicate also catches a stop set before the wait began, so the thread wakes early only
    // to stop.
    wake.wait_for(lock, std::chrono::milliseconds(kLogStepMilliseconds), [this] { return stopping; });
    last = stopping;
    // The lock is dropped while draining, so `stop_thread` can set the flag without waiting on a
    // log write.
    lock.unlock();
    drain();
    report.tick(GetNowMilliseconds());
    lock.lock();
  }
}

void underrun_logger::drain() {
  const std::size_t until = added.load(std::memory_order_acquire);
  for (std::size_t at = taken.load(std::memory_order_relaxed); at != until; ++at) {
    const underrun& entry = entries[at % kCapacity];
    report.add(entry.count, entry.frames, entry.rate, entry.at);
    // Storing `taken` after each entry lets `add` reuse that slot at once.
    taken.store(at + 1, std::memory_order_release);
  }
  const int more = unlisted.exchange(0, std::memory_order_relaxed);
  if (more > 0) {
    report.add_unlisted(more, unlisted_frames.exchange(0, std::memory_order_relaxed),
                        rate.load(std::memory_order_relaxed));
  }
  const int dropped = dropped_effects.exchange(0, std::memory_order_relaxed);
  if (dropped > 0) {
    writeDebugLog("sound: %d effects dropped: more were played at once than the engine mixes\n", dropped);
  }
  logRealTimeSchedulingRefusal();
}

}  // namespace soundManagement::wasapiLib
