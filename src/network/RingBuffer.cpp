/*
 * Keeps bytes in one heap array whose read and write positions advance and wrap to 0 at the
 * capacity. append and take copy through the contiguous regions, in at most two pieces each.
 * Growth repacks the held bytes at the start of a new array.
 */
#include "network/RingBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace {
constexpr std::size_t kGrowthSlack = 1000;
}  // namespace

bool RingBuffer::reserve(std::size_t extra) {
  // fCount never exceeds fCapacity, so this subtraction cannot wrap.
  if (extra <= fCapacity - fCount) {
    return true;
  }
  // No object may be larger than PTRDIFF_MAX; the growth below cannot overflow under that bound.
  const auto limit = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());
  // For example, with 2000 bytes held and 500 more wanted, the new array is 2000 + 1000 + 1000 +
  // 500 = 4500 bytes.
  const std::size_t kept = fCount + fCount / 2 + kGrowthSlack;
  if (kept > limit || extra > limit - kept) {
    return false;
  }
  const std::size_t newCapacity = extra + kept;
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[newCapacity]);
  if (!data) {
    return false;
  }
  // take consumes as it copies and drops fCount to 0, so the count is saved first and restored
  // after the swap.
  const std::size_t count = fCount;
  take(data.get(), count);
  fData = std::move(data);
  fCapacity = newCapacity;
  fReadPosition = 0;
  fWritePosition = count;
  fCount = count;
  return true;
}

std::span<unsigned char> RingBuffer::freeRegion() {
  if (fCount == fCapacity) {
    return {};
  }
  // When the write position is behind the read position, free space ends at the read position;
  // otherwise it runs to the array's end and the rest lies at the start.
  const std::size_t end = fWritePosition < fReadPosition ? fReadPosition : fCapacity;
  return {fData.get() + fWritePosition, end - fWritePosition};
}

void RingBuffer::commitWrite(std::size_t n) {
  fWritePosition = advance(fWritePosition, n);
  fCount += n;
}

std::span<const unsigned char> RingBuffer::filledRegion() const {
  if (fCount == 0) {
    return {};
  }
  const std::size_t end = fReadPosition < fWritePosition ? fWritePosition : fCapacity;
  return {fData.get() + fReadPosition, end - fReadPosition};
}

void RingBuffer::consume(std::size_t n) {
  fReadPosition = advance(fReadPosition, n);
  fCount -= n;
}

bool RingBuffer::append(const void* data, std::size_t n) {
  if (!reserve(n)) {
    return false;
  }
  const auto* source = static_cast<const unsigned char*>(data);
  while (n > 0) {
    const std::span<unsigned char> region = freeRegion();
    const std::size_t part = std::min(n, region.size());
    std::memcpy(region.data(), source, part);
    commitWrite(part);
    source += part;
    n -= part;
  }
  return true;
}

void RingBuffer::take(void* destination, std::size_t n) {
  n = std::min(n, fCount);
  auto* target = static_cast<unsigned char*>(destination);
  while (n > 0) {
    const std::span<const unsigned char> region = filledRegion();
    const std::size_t part = std::min(n, region.size());
    std::memcpy(target, region.data(), part);
    consume(part);
    target += part;
    n -= part;
  }
}

std::size_t RingBuffer::advance(std::size_t position, std::size_t n) const {
  // n must not pass the region the position heads, so next reaches fCapacity at most and wraps to
  // 0 without a modulo.
  const std::size_t next = position + n;
  return next == fCapacity ? 0 : next;
}
