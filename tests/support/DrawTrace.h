// The draw commands the kit runs while a piece of code draws, one line each as the kit's draw observer describes
// them ("DrawImageStretched x1 y1 x2 y2 image transparent", "SetDrawBlend mode param", ...).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kit/KitTestSeams.h"

inline std::vector<std::string> traceDraws(const std::function<void()>& draw) {
  std::mutex mutex;
  std::vector<std::string> lines;
  KitTestSetDrawObserver([&](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  });
  draw();
  KitTestSync();
  KitTestSetDrawObserver(nullptr);
  return lines;
}
