/*
 * Keeps 16-bit values in an anonymous private mapping whose byte size is a whole number of pages.
 * reserve and shrinkToFit resize it through remap, which maps, moves with mremap or unmaps. The
 * destructor and the move operations hand the mapping on or unmap it.
 */
#include "platform/sounddecode/SampleBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <limits>
#include <utility>

namespace sounddecode {
namespace {

std::size_t pageBytes() {
  static const auto bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return bytes;
}

// The whole pages that hold `bytes`; 0 when that many cannot be addressed.
std::size_t wholePages(std::size_t bytes) {
  const std::size_t page = pageBytes();
  if (bytes > std::numeric_limits<std::size_t>::max() - page) return 0;
  // Rounds up to the page: with 4096-byte pages, 5000 bytes give 8192. A size of 0 bytes also
  // gives 0.
  return (bytes + page - 1) / page * page;
}

}  // namespace

SampleBuffer::SampleBuffer(SampleBuffer&& other) noexcept
    : fValues(std::exchange(other.fValues, nullptr)),
      fSize(std::exchange(other.fSize, 0)),
      fBytes(std::exchange(other.fBytes, 0)) {}

SampleBuffer& SampleBuffer::operator=(SampleBuffer&& other) noexcept {
  if (this != &other) {
    // The old mapping moves into `dropped` and is unmapped when that goes out of scope.
    SampleBuffer dropped(std::move(*this));
    fValues = std::exchange(other.fValues, nullptr);
    fSize = std::exchange(other.fSize, 0);
    fBytes = std::exchange(other.fBytes, 0);
  }
  return *this;
}

SampleBuffer::~SampleBuffer() {
  if (fBytes != 0) munmap(fValues, fBytes);
}

bool SampleBuffer::reserve(std::size_t values) {
  if (values <= capacity()) return true;
  if (values > std::numeric_limits<std::size_t>::max() / sizeof(std::int16_t)) return false;
  const std::size_t bytes = wholePages(values * sizeof(std::int16_t));
  return bytes != 0 && remap(bytes);
}

std::span<std::int16_t> SampleBuffer::extend(std::size_t count) {
  const std::span<std::int16_t> added(fValues + fSize, count);
  fSize += count;
  return added;
}

void SampleBuffer::shrinkToFit() {
  const std::size_t bytes = wholePages(fSize * sizeof(std::int16_t));
  // With no values held the size is 0, and remap unmaps everything, leaving a null buffer.
  if (bytes < fBytes) remap(bytes);
}

bool SampleBuffer::remap(std::size_t bytes) {
  void* pages = MAP_FAILED;
  if (bytes == 0) {
    munmap(fValues, fBytes);
    pages = nullptr;
  } else if (fBytes == 0) {
    pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  } else {
    // On failure mremap leaves the old mapping in place, so the values and the room stay as they
    // were.
    pages = mremap(fValues, fBytes, bytes, MREMAP_MAYMOVE);
  }
  if (pages == MAP_FAILED) return false;
  fValues = static_cast<std::int16_t*>(pages);
  fBytes = bytes;
  return true;
}

}  // namespace sounddecode
