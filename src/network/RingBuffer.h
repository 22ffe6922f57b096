// Growable ring of bytes used as a connection's send and receive queue. Sockets read into and write out of it
// in place, through its contiguous free and filled regions, so payload is never copied on its way through.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

class RingBuffer {
 public:
  std::size_t size() const { return fCount; }
  std::size_t capacity() const { return fCapacity; }

  // Makes room for `extra` more bytes; when they do not fit, the ring is reallocated to
  // extra + 1.5 x size + 1000 bytes with its contents laid out from the start. False when that cannot be had.
  bool reserve(std::size_t extra);
  // The free bytes that follow the write position without wrapping.
  std::span<unsigned char> freeRegion();
  void commitWrite(std::size_t n);
  // The held bytes that follow the read position without wrapping.
  std::span<const unsigned char> filledRegion() const;
  void consume(std::size_t n);

  // reserve + copy in; false (nothing added) when it cannot grow.
  bool append(const void* data, std::size_t n);
  // Copies n <= size() bytes from the front and consumes them.
  void take(void* destination, std::size_t n);

 private:
  std::size_t advance(std::size_t position, std::size_t n) const;

  std::unique_ptr<unsigned char[]> fData;
  std::size_t fReadPosition = 0;
  std::size_t fWritePosition = 0;
  std::size_t fCount = 0;
  std::size_t fCapacity = 0;
};
