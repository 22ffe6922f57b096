// Decoder of the LZ streams that hold compressed archive files: a 9-byte head (decoded size, stream size with
// the head, escape byte) and then literals and escaped matches. Streams come from files and are hostile: the
// decoder never reads past its input or writes past the declared size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::size_t kArchiveLzHeadSize = 9;
// No single decoded file is larger than this.
inline constexpr std::uint64_t kArchiveMaxDecodedFileSize = std::uint64_t{256} << 20;

// Decodes the stream into `output` (resized to the decoded size). False, with `output` cleared, when the head
// is damaged, the declared size is above `maxDecodedSize` or above what the tokens could produce, a token is
// cut off, a match reaches before the start or past the declared size, a distance width is unknown, or the
// tokens do not produce exactly the declared size.
bool decodeArchiveLz(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>* output,
                     std::uint64_t maxDecodedSize = kArchiveMaxDecodedFileSize);
