// Turns the bytes of the peer's frames into the lines they carry: each line ends with a NUL, several may arrive
// together and a line may be split over reads, so complete lines are handed out and a partial tail is kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace network {

class ReceivedLines {
 public:
  // Longest piece handed out as one line; a longer text without a terminator is handed out in pieces of this size.
  static constexpr std::size_t kMaxLineLength = 255;

  // Adds received bytes; returns the lines they complete, in order, without their terminators.
  std::vector<std::string> add(const char* bytes, std::size_t size);

 private:
  std::string fTail;
  bool fCut = false;  // the last byte completed a piece of kMaxLineLength
};

}  // namespace network
