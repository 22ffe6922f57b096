// One open asset archive: its header, its deciphered table block and its key, kept for the rest of the run.
// It finds files by path and reads their stored bytes deciphered. The archive file comes from outside and is
// hostile: every offset, count and size is checked against the file and the tables before use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assetArchive/ArchiveCipher.h"
#include "assetArchive/ArchiveCodePage.h"
#include "assetArchive/ArchiveFile.h"
#include "assetArchive/ArchiveFormat.h"
#include "assetArchive/ArchiveNameKey.h"

// No archive's table block is larger than this.
inline constexpr std::uint64_t kArchiveMaxTableBlockSize = std::uint64_t{64} << 20;

class ArchiveState {
 public:
  ArchiveState() = default;
  ArchiveState(const ArchiveState&) = delete;
  ArchiveState& operator=(const ArchiveState&) = delete;

  // Opens the archive at `path` through `opener`, with the key of `keyText` (null = none) or, when that does not
  // reveal the magic, the fallback key. 0 when open; -1 (and the record stays cleared) otherwise, also when the
  // record is already in use.
  int openArchiveFile(const std::string& path, const char* keyText, ArchiveFileOpener opener);
  // Closes the archive file, frees the tables and clears the record.
  void closeArchive();
  bool isOpen() const { return file_ != nullptr; }

  const ArchiveHeader& header() const { return header_; }
  ArchiveCodePageKind codePageKind() const { return codePageKind_; }
  const std::string& path() const { return path_; }

  // The entry of the file `path` names: components separated by "\" or "/", upper-cased, relative to the
  // archive's folder. None for a missing file, a directory, or a path through a file.
  std::optional<ArchiveFileEntry> findArchiveFile(std::string_view path) const;

  // A handle of its own on the archive file, for one archived file; null when it cannot be opened.
  std::unique_ptr<ArchiveFile> openArchiveHandle() const;
  // Whether all the bytes an entry stores (its data size, or its compressed size) lie inside the archive file.
  bool holdsFileData(const ArchiveFileEntry& entry) const;
  // Reads n stored bytes of the entry from byte `at` on through `file`, deciphered; returns the bytes read.
  std::size_t readFileData(ArchiveFile& file, const ArchiveFileEntry& entry, std::uint64_t at, void* destination,
                           std::size_t n) const;

 private:
  struct Table {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
  };

  bool readHeader(const char* keyText);
  bool readMagicAndVersion(std::uint8_t* bytes);
  void parseHeaderFields(const std::uint8_t* bytes);
  bool readTableBlock();
  Table tableFrom(std::uint64_t start) const;
  std::size_t readArchiveBlock(ArchiveFile& file, std::uint64_t offset, void* destination, std::size_t count,
                               std::uint64_t cipherPosition) const;

  bool readTableFields(const Table& table, std::uint64_t offset, std::size_t count, std::uint64_t* fields) const;
  std::uint64_t allBitsSet() const;
  std::optional<ArchiveFileEntry> fileEntryAt(std::uint64_t offset) const;
  std::optional<ArchiveDirectoryEntry> directoryEntryAt(std::uint64_t offset) const;
  bool nameMatches(std::uint64_t nameOffset, const ArchiveNameKey& key) const;
  std::optional<ArchiveFileEntry> findEntryIn(const ArchiveDirectoryEntry& directory, const ArchiveNameKey& key,
                                              bool wantDirectory) const;
  std::optional<ArchiveDirectoryEntry> enterArchiveSubdirectory(const ArchiveDirectoryEntry& directory,
                                                                const ArchiveNameKey& key) const;
  std::optional<ArchiveDirectoryEntry> parentOf(const ArchiveDirectoryEntry& directory) const;

  ArchiveHeader header_;
  ArchiveCodePageKind codePageKind_ = ArchiveCodePageKind::None;
  std::vector<std::uint8_t> tableBlock_;
  Table nameTable_;
  Table fileTable_;
  Table directoryTable_;
  ArchiveKey key_{};
  std::string path_;
  ArchiveFileOpener opener_;
  std::unique_ptr<ArchiveFile> file_;
};
