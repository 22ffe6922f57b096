// The underruns of one play, handed over by the render thread without a wait and logged by a thread of their own at
// normal priority, through the report (underrun_report), with what else the audio threads cannot log themselves:
// effects dropped because too many came at once, and a refused real-time priority. The audio threads never write to
// the log, whose disk writes and lock the game shares. Lines come within a tenth of a second.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "soundManagement/wasapiLib/underrun_report.h"

namespace soundManagement::wasapiLib {

class underrun_logger {
 public:
  underrun_logger() = default;
  ~underrun_logger();
  underrun_logger(const underrun_logger&) = delete;
  underrun_logger& operator=(const underrun_logger&) = delete;

  // Render thread, before it takes real-time priority: starts the logging thread.
  void start();
  // Render thread, wait-free. `count` underruns the device told together, which lost `frames` in all, at `now` (kit
  // milliseconds), on a device of `rate` Hz.
  void add(int count, std::uint64_t frames, std::uint32_t rate, int now);
  // Any thread, wait-free. An effect dropped: too many came at once.
  void add_dropped_effect();
  // Render thread, at normal priority again: logs what is left (the music ends) and ends the logging thread.
  void finish();

 private:
  struct underrun {
    int count;
    std::uint64_t frames;
    std::uint32_t rate;
    int at;
  };
  // Enough for ten seconds of one underrun a period; beyond, underruns are counted without their times.
  static constexpr std::size_t kCapacity = 1024;

  void stop_thread();
  void run();
  void drain();

  std::array<underrun, kCapacity> entries{};
  std::atomic<std::size_t> added{0};  // written by the render thread only
  std::atomic<std::size_t> taken{0};  // written by the logging side only
  std::atomic<int> unlisted{0};
  std::atomic<std::uint64_t> unlisted_frames{0};
  std::atomic<std::uint32_t> rate{0};
  std::atomic<int> dropped_effects{0};
  underrun_report report;  // the logging side's
  std::mutex wake_mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};

}  // namespace soundManagement::wasapiLib
