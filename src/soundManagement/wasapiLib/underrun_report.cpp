/*
 * Rate-limits underrun lines. An add a second or more after the last line writes its own line.
 * Adds within that second go into the pending totals, which `tick` or `flush` write as one line,
 * starting the second again.
 */
#include "soundManagement/wasapiLib/underrun_report.h"

#include "utility/DebugLog.h"

namespace soundManagement::wasapiLib {

namespace {

constexpr int kLineIntervalMilliseconds = 1000;

double milliseconds(std::uint64_t frames, std::uint32_t rate) {
  // A zero rate gives 0 ms instead of a division by zero. For example, 480 frames at 48000 Hz give
  // 10.0 ms.
  return rate == 0 ? 0.0 : 1000.0 * static_cast<double>(frames) / rate;
}

}  // namespace

void underrun_report::add(int count, std::uint64_t frames, std::uint32_t rate, int now) {
  tick(now);
  // The first add is always logged, whatever `last_line_at` holds.
  if (logged_once && now - last_line_at < kLineIntervalMilliseconds) {
    add_unlisted(count, frames, rate);
    return;
  }
  if (count == 1) {
    writeDebugLog("sound: underrun: the device lost %llu frames (%.1f ms); the music skips them\n",
                  static_cast<unsigned long long>(frames), milliseconds(frames, rate));
  } else {
    writeDebugLog(
        "sound: %d underruns one after the other: the device lost %llu frames (%.1f ms); the music skips them\n", count,
        static_cast<unsigned long long>(frames), milliseconds(frames, rate));
  }
  logged_once = true;
  last_line_at = now;
}

void underrun_report::add_unlisted(int count, std::uint64_t frames, std::uint32_t rate) {
  pending += count;
  pending_frames += frames;
  // The latest rate stands for the whole pending sum.
  pending_rate = rate;
}

void underrun_report::tick(int now) {
  if (now - last_line_at >= kLineIntervalMilliseconds) {
    flush(now);
  }
}

void underrun_report::flush(int now) {
  if (pending == 0) {
    return;
  }
  writeDebugLog("sound: %d more underruns within %d ms: the device lost %llu frames (%.1f ms)\n", pending,
                now - last_line_at, static_cast<unsigned long long>(pending_frames),
                milliseconds(pending_frames, pending_rate));
  pending = 0;
  pending_frames = 0;
  last_line_at = now;
}

}  // namespace soundManagement::wasapiLib
