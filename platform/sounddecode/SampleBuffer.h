// Signed 16-bit values in pages of their own, taken from the system as they are needed and given back to it when
// freed. Growing moves the pages (mremap) instead of copying the values: a long sound is never held twice while it
// grows, and no memory stays with the allocator after it is freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sounddecode {

class SampleBuffer {
 public:
  SampleBuffer() = default;
  SampleBuffer(SampleBuffer&& other) noexcept;
  SampleBuffer& operator=(SampleBuffer&& other) noexcept;
  SampleBuffer(const SampleBuffer&) = delete;
  SampleBuffer& operator=(const SampleBuffer&) = delete;
  ~SampleBuffer();

  std::size_t size() const { return fSize; }
  // Values the room taken holds; always whole pages.
  std::size_t capacity() const { return fBytes / sizeof(std::int16_t); }
  const std::int16_t* data() const { return fValues; }
  const std::int16_t& operator[](std::size_t index) const { return fValues[index]; }
  const std::int16_t* begin() const { return fValues; }
  const std::int16_t* end() const { return fValues + fSize; }

  // Room for `values` in all (never less than the values held). False, keeping the values and the room as they
  // were, when the system gives no more (an address-space limit, strict overcommit).
  bool reserve(std::size_t values);
  // The next `count` values, added after those held: room for them must have been reserved.
  std::span<std::int16_t> extend(std::size_t count);
  // Gives the room beyond the values held back to the system.
  void shrinkToFit();

 private:
  bool remap(std::size_t bytes);

  std::int16_t* fValues = nullptr;
  std::size_t fSize = 0;
  std::size_t fBytes = 0;  // of the mapping; 0 when there is none
};

}  // namespace sounddecode
