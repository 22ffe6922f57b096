// The kit's on-screen log: the last lines appended by PrintToScreenLog, drawn over every presented frame (not into
// the back buffer, which keeps the game's own drawing).
#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "platform/raster/Surface.h"

namespace kit {

class ScreenLog {
 public:
  static ScreenLog& instance();

  void append(const std::string& cp932Text);  // any thread; kept literally, any bytes
  void clear();
  // Platform thread: the frame to show, with the log drawn over a copy of `frame` when there is one.
  const raster::Surface& compose(const raster::Surface& frame);

 private:
  ScreenLog() = default;
  static constexpr std::size_t kMaxLines = 24;
  std::mutex fMutex;
  std::deque<std::string> fLines;
  raster::Surface fComposed;
};

}  // namespace kit
