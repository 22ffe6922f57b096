/*
 * Decodes a whole stream at once by starting an ArchiveLzStream on a copy of the input, decoding
 * to its declared size and taking its buffer.
 */
#include "assetArchive/ArchiveLzDecoder.h"

#include "assetArchive/ArchiveLzStream.h"

bool decodeArchiveLz(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>* output,
                     std::uint64_t maxDecodedSize) {
  output->clear();
  ArchiveLzStream lz;
  if (!lz.start(std::vector<std::uint8_t>(stream.begin(), stream.end()), maxDecodedSize)) return false;
  if (!lz.decodeUntil(lz.size())) return false;
  *output = std::move(lz).takeWhole();
  return true;
}
