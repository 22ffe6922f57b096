#include "assetArchive/ArchiveLzDecoder.h"

#include <cstring>

namespace {

// The most output one token byte can stand for: a 4-byte match token copies at most 8195 bytes.
constexpr std::uint64_t kMaxBytesPerTokenByte = 2049;
constexpr unsigned kMinMatchLength = 4;

std::uint32_t readUint32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Token reader over the token bytes; every read is checked against the end.
class LzTokens {
 public:
  LzTokens(const std::uint8_t* begin, const std::uint8_t* end) : p_(begin), end_(end) {}
  bool done() const { return p_ == end_; }
  bool next(unsigned* value) {
    if (p_ == end_) return false;
    *value = *p_++;
    return true;
  }
  bool nextLittleEndian(unsigned width, std::uint32_t* value) {
    if (static_cast<std::size_t>(end_ - p_) < width) return false;
    *value = 0;
    for (unsigned i = 0; i < width; ++i) *value |= std::uint32_t{*p_++} << (8 * i);
    return true;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// Reads the match that follows the escape byte and the code byte; false when it is cut off or unknown.
bool readMatch(LzTokens& tokens, unsigned code, std::size_t* length, std::size_t* distance) {
  std::uint32_t lengthField = code >> 3;
  if ((code & 4) != 0) {
    unsigned high = 0;
    if (!tokens.next(&high)) return false;
    lengthField |= high << 5;
  }
  const unsigned selector = code & 3;
  if (selector == 3) return false;
  std::uint32_t distanceField = 0;
  if (!tokens.nextLittleEndian(selector + 1, &distanceField)) return false;
  *length = lengthField + kMinMatchLength;
  *distance = std::size_t{distanceField} + 1;
  return true;
}

// Copies length bytes from distance back, byte after byte in effect: an overlap repeats the last distance bytes.
void copyMatch(std::uint8_t* out, std::size_t at, std::size_t length, std::size_t distance) {
  std::uint8_t* dst = out + at;
  const std::uint8_t* src = dst - distance;
  while (length > 0) {
    const std::size_t chunk = length < distance ? length : distance;
    std::memcpy(dst, src, chunk);
    dst += chunk;
    length -= chunk;
    distance += chunk;  // the bytes just written can be copied along with the older ones
  }
}

bool decodeTokens(LzTokens tokens, unsigned escape, std::uint8_t* out, std::size_t size) {
  std::size_t at = 0;
  while (!tokens.done()) {
    unsigned byte = 0;
    tokens.next(&byte);
    if (byte == escape) {
      unsigned codeByte = 0;
      if (!tokens.next(&codeByte)) return false;
      if (codeByte != escape) {
        std::size_t length = 0;
        std::size_t distance = 0;
        const unsigned code = codeByte > escape ? codeByte - 1 : codeByte;
        if (!readMatch(tokens, code, &length, &distance)) return false;
        if (distance > at || length > size - at) return false;
        copyMatch(out, at, length, distance);
        at += length;
        continue;
      }
    }
    if (at == size) return false;
    out[at++] = static_cast<std::uint8_t>(byte);
  }
  return at == size;
}

}  // namespace

bool decodeArchiveLz(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>* output,
                     std::uint64_t maxDecodedSize) {
  output->clear();
  if (stream.size() < kArchiveLzHeadSize) return false;
  const std::uint64_t decodedSize = readUint32(stream.data());
  const std::uint64_t streamSize = readUint32(stream.data() + 4);
  if (streamSize < kArchiveLzHeadSize || streamSize > stream.size()) return false;
  const std::uint64_t tokenBytes = streamSize - kArchiveLzHeadSize;
  if (decodedSize > maxDecodedSize || decodedSize > tokenBytes * kMaxBytesPerTokenByte) return false;
  output->resize(decodedSize);
  const LzTokens tokens(stream.data() + kArchiveLzHeadSize, stream.data() + streamSize);
  if (!decodeTokens(tokens, stream[8], output->data(), output->size())) {
    output->clear();
    return false;
  }
  return true;
}
