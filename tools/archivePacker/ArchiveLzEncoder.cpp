/*
 * Compresses a byte string with greedy LZ matching. At each position a hash-chain finder offers
 * the longest earlier match of at least four bytes. A match is written as the escape byte plus a
 * code byte and optional extra bytes; otherwise the byte is copied as a literal, doubled when it
 * equals the escape. Every consumed position is added to the chains so later matches can refer
 * back to it. Nine bytes are reserved up front and filled at the end with the original size, the
 * total output size and the escape byte.
 */
#include "tools/archivePacker/ArchiveLzEncoder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A length field of 5 bits in the code byte plus one extra byte holds at most 31 + 255 × 32 =
// 8191, so the longest match is 4 + 8191 = 8195.
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxMatch = 8195;
// A distance field (distance − 1) of at most three bytes reaches 0xFFFFFF, which gives this limit
// of 2^24.
constexpr std::size_t kMaxDistance = std::size_t{1} << 24;
constexpr unsigned kHashBits = 16;
// Bounds the candidates tried at each position, trading match length for speed.
constexpr int kMaxChainSteps = 48;

// Picks the escape as the rarest byte so the fewest literals need doubling. Ties go to the lowest
// byte value, and empty data gives 0.
unsigned leastFrequentByte(std::string_view data) {
  std::array<std::size_t, 256> counts{};
  for (unsigned char c : data) ++counts[c];
  unsigned best = 0;
  for (unsigned b = 1; b < 256; ++b) {
    if (counts[b] < counts[best]) best = b;
  }
  return best;
}

// Writes the low byte first and drops any bits above `bytes` × 8.
void appendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// head_ holds the newest position for each 16-bit hash, and previous_ links each position to the
// earlier one with the same hash. −1 ends a chain, so walking it visits candidates from nearest to
// farthest.
class MatchFinder {
 public:
  explicit MatchFinder(std::string_view data)
      : data_(data), head_(std::size_t{1} << kHashBits, -1), previous_(data.size(), -1) {}

  void insert(std::size_t at) {
    // hashAt reads four bytes, so the last three positions are never hashed and can never start a
    // match.
    if (at + kMinMatch > data_.size()) return;
    const std::uint32_t h = hashAt(at);
    previous_[at] = head_[h];
    head_[h] = static_cast<std::int64_t>(at);
  }

  // The longest earlier match at `at` (length 0 when none reaches kMinMatch).
  void longest(std::size_t at, std::size_t* length, std::size_t* distance) const {
    *length = 0;
    if (at + kMinMatch > data_.size()) return;
    // A match may run past `at` into bytes it is copying, since from < at; reads stay below at +
    // limit ≤ size.
    const std::size_t limit = std::min(kMaxMatch, data_.size() - at);
    std::int64_t candidate = head_[hashAt(at)];
    for (int step = 0; candidate >= 0 && step < kMaxChainSteps; ++step) {
      const auto from = static_cast<std::size_t>(candidate);
      // Candidates only grow older along the chain, so once one is too far every later one is too.
      if (at - from > kMaxDistance) break;
      std::size_t n = 0;
      while (n < limit && data_[from + n] == data_[at + n]) ++n;
      // Only a strictly longer match replaces the best, so among equal lengths the nearest one is
      // kept.
      if (n >= kMinMatch && n > *length) {
        *length = n;
        *distance = at - from;
        if (n == limit) break;
      }
      candidate = previous_[from];
    }
  }

 private:
  // Multiplies the four bytes by a constant and keeps the top 16 bits as the index into head_.
  // memcpy avoids an unaligned read.
  std::uint32_t hashAt(std::size_t at) const {
    std::uint32_t v;
    std::memcpy(&v, data_.data() + at, 4);
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  std::string_view data_;
  std::vector<std::int64_t> head_;
  std::vector<std::int64_t> previous_;
};

// Example with length 40 and distance 300: the length field is 36 and the distance field is 299,
// giving selector 1. The code is (4 << 3) | 4 | 1 = 37, then comes the extra byte 36 >> 5 = 1,
// then 299 in two bytes. The largest code is 254, so adding one at the next step still fits in a
// byte.
void appendMatch(std::string& out, unsigned escape, std::size_t length, std::size_t distance) {
  const std::size_t lengthField = length - kMinMatch;
  const std::size_t distanceField = distance - 1;
  const unsigned selector = distanceField < 0x100 ? 0 : distanceField < 0x10000 ? 1 : 2;
  const unsigned code = static_cast<unsigned>((lengthField & 31) << 3) | (lengthField > 31 ? 4u : 0u) | selector;
  out += static_cast<char>(escape);
  // Codes at or above the escape are shifted up by one, so a byte after the escape equals the
  // escape only for a doubled literal.
  out += static_cast<char>(code >= escape ? code + 1 : code);
  if (lengthField > 31) out += static_cast<char>(lengthField >> 5);
  appendLittleEndian(out, distanceField, static_cast<int>(selector) + 1);
}

}  // namespace

std::string encodeArchiveLz(std::string_view data) {
  const unsigned escape = leastFrequentByte(data);
  // Placeholder for the 9-byte head, which needs the final output size and so is written last.
  std::string out(9, '\0');
  MatchFinder finder(data);
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t length = 0;
    std::size_t distance = 0;
    finder.longest(at, &length, &distance);
    if (length >= kMinMatch) {
      appendMatch(out, escape, length, distance);
      // Every position inside the match is hashed so that later matches can start within it.
      for (std::size_t i = 0; i < length; ++i) finder.insert(at + i);
      at += length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(data[at]);
    out += static_cast<char>(byte);
    if (byte == escape) out += static_cast<char>(byte);
    finder.insert(at++);
  }
  std::string head;
  appendLittleEndian(head, data.size(), 4);
  appendLittleEndian(head, out.size(), 4);
  head += static_cast<char>(escape);
  // Replaces the placeholder with the same number of bytes, so the body stays where it is. Empty
  // input gives just the head: sizes 0 and 9 and escape 0.
  out.replace(0, 9, head);
  return out;
}
