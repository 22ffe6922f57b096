// The draw commands the kit runs for a piece of drawing, one line each ("DrawImage 100 250 7 1", "DrawString ...",
// "PresentScreen"), as its test seam describes them, in the order the platform thread ran them.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/testseams/KitTestSeams.h"

template <typename Draw>
std::vector<std::string> drawTraceOf(const Draw& draw) {
  std::vector<std::string> lines;
  KitTestSetDrawObserver([&](const std::string& line) { lines.push_back(line); });
  draw();
  KitTestSync();
  KitTestSetDrawObserver(nullptr);
  return lines;
}
