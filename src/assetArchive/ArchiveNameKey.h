// The lookup form of one path component: its upper-case bytes padded with zeros to whole 4-byte words, the word
// count and the 16-bit parity, exactly as the first half of an archive name entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "assetArchive/ArchiveCodePage.h"

struct ArchiveNameKey {
  std::vector<std::uint8_t> words;  // 4 * wordCount bytes
  std::uint16_t wordCount = 0;
  std::uint16_t parity = 0;
  std::size_t consumed = 0;  // bytes of the text taken, up to the first separator or the end
};

// Takes `text` up to its first "\" or "/" (never the second byte of a two-byte character) or its end.
// A lead byte as the very last byte, or before a NUL, stands alone.
ArchiveNameKey makeArchiveNameKey(std::string_view text, ArchiveCodePageKind kind);

inline bool isArchiveSeparator(char c) { return c == '\\' || c == '/'; }
