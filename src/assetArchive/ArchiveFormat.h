// Layout of an asset archive as the reader sees it: the header, the file and directory entries, and the widths
// that change with the version (versions 0 to 5 have 32-bit table fields, version 6 has 64-bit ones).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint16_t kArchiveMagic = 0x5844;  // "DX"
inline constexpr int kArchiveNewestVersion = 6;
inline constexpr std::uint64_t kArchiveDirectoryAttribute = 0x10;
inline constexpr std::uint64_t kArchiveRootDirectory = 0;  // offset of the root in the directory table

struct ArchiveHeader {
  std::uint16_t magic = 0;
  std::uint16_t version = 0;
  std::uint64_t tableBlockSize = 0;
  std::uint64_t dataStart = 0;
  std::uint64_t tableBlockStart = 0;
  std::uint64_t fileTableOffset = 0;
  std::uint64_t directoryTableOffset = 0;
  std::uint64_t codePage = 0;  // 0 when the archive has none
};

struct ArchiveFileEntry {
  std::uint64_t nameOffset = 0;
  std::uint64_t attributes = 0;
  std::uint64_t dataOffset = 0;  // from the data start; for a directory, its directory entry
  std::uint64_t dataSize = 0;
  std::uint64_t compressedSize = 0;
  bool compressed = false;

  bool isDirectory() const { return (attributes & kArchiveDirectoryAttribute) != 0; }
};

struct ArchiveDirectoryEntry {
  std::uint64_t fileEntryOffset = 0;
  std::uint64_t parentOffset = 0;  // all bits set for the root
  std::uint64_t entryCount = 0;
  std::uint64_t firstEntryOffset = 0;
};

inline constexpr bool archiveHasWideTables(int version) { return version >= 6; }
inline constexpr bool archiveHasCodePage(int version) { return version >= 4; }
inline constexpr bool archiveCanCompress(int version) { return version >= 2; }
// From version 5 the table block and each file are cipher streams of their own.
inline constexpr bool archiveHasSeparateCipherStreams(int version) { return version >= 5; }

inline constexpr std::size_t archiveHeaderSize(int version) {
  return archiveHasWideTables(version) ? 48 : archiveHasCodePage(version) ? 28 : 24;
}
inline constexpr std::size_t archiveFieldWidth(int version) { return archiveHasWideTables(version) ? 8 : 4; }
inline constexpr std::size_t archiveFileEntrySize(int version) {
  return archiveHasWideTables(version) ? 64 : archiveCanCompress(version) ? 44 : 40;
}
inline constexpr std::size_t archiveDirectoryEntrySize(int version) { return 4 * archiveFieldWidth(version); }
