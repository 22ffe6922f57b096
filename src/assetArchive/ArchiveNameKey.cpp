/*
 * Builds the lookup key of one path component, raising only ASCII a-z and keeping two-byte
 * characters as they are, so it can be compared byte for byte with an archive's name entries.
 */
#include "assetArchive/ArchiveNameKey.h"

namespace {

unsigned char raisedAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c; }

}  // namespace

ArchiveNameKey makeArchiveNameKey(std::string_view text, ArchiveCodePageKind kind) {
  ArchiveNameKey key;
  std::size_t i = 0;
  std::uint32_t parity = 0;
  auto take = [&](unsigned char c) {
    key.words.push_back(c);
    parity += c;
  };
  while (i < text.size() && text[i] != '\0' && !isArchiveSeparator(text[i])) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool twoByte = isArchiveLeadByte(kind, c) && i + 1 < text.size() && text[i + 1] != '\0';
    if (twoByte) {
      take(c);
      take(static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      take(raisedAscii(c));
      i += 1;
    }
  }
  key.consumed = i;
  // At least one zero byte always follows the name: 3 bytes give (3+4)/4 = 1 word, and 4 bytes
  // give 2 words.
  key.wordCount = static_cast<std::uint16_t>((key.words.size() + 4) / 4);
  key.words.resize(std::size_t{key.wordCount} * 4, 0);
  key.parity = static_cast<std::uint16_t>(parity);
  return key;
}
