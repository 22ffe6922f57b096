// An LZ stream of a compressed archive file decoded only as far as it is read: the head is checked at once, the
// tokens up to the bytes asked for, so the first bytes of a large file (a picture's header, which may refuse it)
// cost their own decoding and not the whole file's. Memory grows with what was decoded, not with the declared size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ArchiveLzTokens;

class ArchiveLzStream {
 public:
  // Takes the stream (head and tokens). False when the head is damaged or declares more than `maxDecodedSize` or
  // than the tokens could produce, as decodeArchiveLz.
  bool start(std::vector<std::uint8_t> stream, std::uint64_t maxDecodedSize);
  std::uint64_t size() const { return size_; }
  // Decodes until at least `end` bytes (at most the declared size) are out; asked for the whole size, also checks
  // that the tokens end exactly there. False, now and later, once a token is damaged (see decodeArchiveLz).
  bool decodeUntil(std::uint64_t end);
  // The bytes decoded so far.
  const std::uint8_t* data() const { return out_.data(); }
  std::uint64_t decoded() const { return at_; }
  // The whole decoded file; empty unless decodeUntil(size()) succeeded.
  std::vector<std::uint8_t> takeWhole() &&;

 private:
  bool decodeTokens(std::uint64_t end);
  bool decodeTokensOf(ArchiveLzTokens& tokens, std::uint64_t end);

  std::vector<std::uint8_t> stream_;
  std::size_t tokenAt_ = 0;  // next token byte in stream_
  std::size_t tokenEnd_ = 0;
  unsigned escape_ = 0;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> out_;  // decoded bytes, then room for the last token
  std::uint64_t at_ = 0;
  bool damaged_ = false;
};
