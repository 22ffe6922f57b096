// libFuzzer target: the fuzz input is what a peer sends, cut into reads at the positions its first bytes choose.
// Every line handed out must be at most 255 bytes and hold no terminator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "network/ReceivedLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  network::ReceivedLines received;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t read = 1 + data[at] % 64;
    const std::size_t n = read < size - at ? read : size - at;
    for (const std::string& line : received.add(reinterpret_cast<const char*>(data + at), n)) {
      if (line.size() > network::ReceivedLines::kMaxLineLength || line.find('\0') != std::string::npos) std::abort();
    }
    at += n;
  }
  return 0;
}
