/*
 * Maps a declared code page number to its kind and tells which bytes begin a two-byte character.
 * The Shift-JIS ranges are the rule for both Shift-JIS and unknown code pages.
 */
#include "assetArchive/ArchiveCodePage.h"

ArchiveCodePageKind archiveCodePageKindOf(std::uint64_t codePage) {
  switch (codePage) {
    case 932: return ArchiveCodePageKind::ShiftJis;
    case 936: return ArchiveCodePageKind::SimplifiedChinese;
    case 949: return ArchiveCodePageKind::Korean;
    case 950: return ArchiveCodePageKind::TraditionalChinese;
    default: return ArchiveCodePageKind::None;
  }
}

bool isArchiveLeadByte(ArchiveCodePageKind kind, unsigned char byte) {
  switch (kind) {
    case ArchiveCodePageKind::Korean:
    case ArchiveCodePageKind::TraditionalChinese:
    case ArchiveCodePageKind::SimplifiedChinese:
      return byte >= 0x80;
    case ArchiveCodePageKind::None:
    case ArchiveCodePageKind::ShiftJis:
      break;
  }
  // Shift-JIS leads are 0x81 to 0x9F and 0xE0 to 0xFC, so a byte such as 0xB1 stands alone.
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
