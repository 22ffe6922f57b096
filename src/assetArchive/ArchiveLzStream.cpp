#include "assetArchive/ArchiveLzStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "assetArchive/ArchiveLzDecoder.h"

// Token reader over the token bytes; every read is checked against the end.
class ArchiveLzTokens {
 public:
  ArchiveLzTokens(const std::uint8_t* begin, const std::uint8_t* end) : p_(begin), end_(end) {}
  bool done() const { return p_ == end_; }
  const std::uint8_t* position() const { return p_; }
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

namespace {

// The most output one token byte can stand for: a 4-byte match token copies at most 8195 bytes.
constexpr std::uint64_t kMaxBytesPerTokenByte = 2049;
constexpr std::uint64_t kMaxTokenOutput = 8195;
constexpr unsigned kMinMatchLength = 4;
// What the first read decodes at least: a header and then some, without decoding much of a file it refuses.
constexpr std::uint64_t kFirstDecodeBytes = 64 << 10;

std::uint32_t readUint32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}


// Reads the match that follows the escape byte and the code byte; false when it is cut off or unknown.
bool readMatch(ArchiveLzTokens& tokens, unsigned code, std::size_t* length, std::size_t* distance) {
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

}  // namespace

bool ArchiveLzStream::start(std::vector<std::uint8_t> stream, std::uint64_t maxDecodedSize) {
  *this = ArchiveLzStream();
  if (stream.size() < kArchiveLzHeadSize) return false;
  const std::uint64_t decodedSize = readUint32(stream.data());
  const std::uint64_t streamSize = readUint32(stream.data() + 4);
  if (streamSize < kArchiveLzHeadSize || streamSize > stream.size()) return false;
  const std::uint64_t tokenBytes = streamSize - kArchiveLzHeadSize;
  if (decodedSize > maxDecodedSize || decodedSize > tokenBytes * kMaxBytesPerTokenByte) return false;
  escape_ = stream[8];
  tokenAt_ = kArchiveLzHeadSize;
  tokenEnd_ = static_cast<std::size_t>(streamSize);
  size_ = decodedSize;
  stream_ = std::move(stream);
  return true;
}

bool ArchiveLzStream::decodeUntil(std::uint64_t end) {
  if (damaged_) return false;
  end = std::min(end, size_);
  const bool whole = end == size_;
  if (at_ >= end && !(whole && tokenAt_ != tokenEnd_)) return true;
  // Room for every token that starts before `end`; the whole size at once when the whole file is wanted, else
  // growing at least twofold so that a file read in small steps is not copied again at each.
  const std::uint64_t grown = std::max({end, kFirstDecodeBytes, std::uint64_t{2} * out_.size()}) + kMaxTokenOutput;
  const std::uint64_t room = whole ? size_ : std::min(size_, grown);
  if (room > out_.size()) out_.resize(room);
  damaged_ = !decodeTokens(whole ? size_ + 1 : end);
  if (whole && !damaged_) std::vector<std::uint8_t>().swap(stream_);  // every token is used
  return !damaged_;
}

// Decodes tokens while fewer than `end` bytes are out; an `end` past the size decodes every token and then
// requires exactly the size.
bool ArchiveLzStream::decodeTokens(std::uint64_t end) {
  ArchiveLzTokens tokens(stream_.data() + tokenAt_, stream_.data() + tokenEnd_);
  const bool ended = decodeTokensOf(tokens, end);
  tokenAt_ = static_cast<std::size_t>(tokens.position() - stream_.data());
  return ended && (!tokens.done() || at_ == size_);
}

// The bytes of each whole token are out before the next is read: a damaged token leaves those before it.
bool ArchiveLzStream::decodeTokensOf(ArchiveLzTokens& tokens, std::uint64_t end) {
  while (!tokens.done() && at_ < end) {
    unsigned byte = 0;
    tokens.next(&byte);
    if (byte == escape_) {
      unsigned codeByte = 0;
      if (!tokens.next(&codeByte)) return false;
      if (codeByte != escape_) {
        std::size_t length = 0;
        std::size_t distance = 0;
        const unsigned code = codeByte > escape_ ? codeByte - 1 : codeByte;
        if (!readMatch(tokens, code, &length, &distance)) return false;
        if (distance > at_ || length > size_ - at_) return false;
        copyMatch(out_.data(), static_cast<std::size_t>(at_), length, distance);
        at_ += length;
        continue;
      }
    }
    if (at_ == size_) return false;
    out_[static_cast<std::size_t>(at_++)] = static_cast<std::uint8_t>(byte);
  }
  return true;
}

std::vector<std::uint8_t> ArchiveLzStream::takeWhole() && {
  if (damaged_ || at_ != size_ || tokenAt_ != tokenEnd_) return {};
  out_.resize(size_);
  return std::move(out_);
}
