// The log of the frames a device lost in underruns: the first of a burst is logged at once with what it cost; the
// ones that follow within a second of a line are counted and logged together a second after it, so that a struggling
// machine does not also fill the log. It runs on the logging side of underrun_logger, never on the render thread.
#pragma once

#include <cstdint>

namespace soundManagement::wasapiLib {

class underrun_report {
 public:
  // `count` underruns the device told together, which lost `frames` in all, at `now` (kit milliseconds), on a device
  // of `rate` Hz.
  void add(int count, std::uint64_t frames, std::uint32_t rate, int now);
  // Underruns whose times were not kept: counted with those logged together.
  void add_unlisted(int count, std::uint64_t frames, std::uint32_t rate);
  // Now and then. Logs what was counted once a second has passed since the last line.
  void tick(int now);
  // Logs what was counted and not logged yet (the music ends).
  void flush(int now);

 private:
  bool logged_once = false;
  int last_line_at = 0;
  int pending = 0;
  std::uint64_t pending_frames = 0;
  std::uint32_t pending_rate = 0;
};

}  // namespace soundManagement::wasapiLib
