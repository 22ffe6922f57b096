#include "network/ReceivedLines.h"

namespace network {

std::vector<std::string> ReceivedLines::add(const char* bytes, std::size_t size) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\0') {
      // The terminator of a line whose last piece was already handed out ends nothing new.
      if (!fTail.empty() || !fCut) lines.push_back(std::move(fTail));
      fTail.clear();
      fCut = false;
      continue;
    }
    fTail += bytes[i];
    fCut = false;
    if (fTail.size() == kMaxLineLength) {
      lines.push_back(std::move(fTail));
      fTail.clear();
      fCut = true;
    }
  }
  return lines;
}

}  // namespace network
