/*
 * Reads an asset archive's header and table block into memory and answers path lookups from them.
 * openArchiveFile opens the file through the given opener, reads the header (retrying with the
 * fallback key when the magic does not match), then reads and deciphers the whole table block and
 * splits it into name, file and directory tables. Lookups read only that block, checking each
 * offset against its table's size. File data is read on demand through readFileData from a handle
 * the caller passes. A failure at any step closes the archive again.
 */
#include "assetArchive/ArchiveState.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kMagicAndVersionSize = 4;
constexpr std::size_t kLargestHeaderSize = 48;
constexpr std::size_t kNameEntryHeadSize = 4;
constexpr std::size_t kFileEntryTimesSize = 24;

std::uint64_t readLittleEndian(const std::uint8_t* p, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{p[i]} << (8 * i);
  return value;
}

// Whether [offset, offset + length) lies inside [0, size), without overflow.
bool fitsInside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace

int ArchiveState::openArchiveFile(const std::string& path, const char* keyText, ArchiveFileOpener opener) {
  if (isOpen()) return -1;
  closeArchive();
  file_ = opener(path);
  if (!file_) return -1;
  path_ = path;
  opener_ = std::move(opener);
  if (!readHeader(keyText) || !readTableBlock()) {
    closeArchive();
    return -1;
  }
  return 0;
}

void ArchiveState::closeArchive() {
  file_.reset();
  opener_ = nullptr;
  header_ = ArchiveHeader{};
  codePageKind_ = ArchiveCodePageKind::None;
  tableBlock_.clear();
  tableBlock_.shrink_to_fit();
  nameTable_ = fileTable_ = directoryTable_ = Table{};
  key_.fill(0);
  path_.clear();
}

bool ArchiveState::readMagicAndVersion(std::uint8_t* bytes) {
  if (readArchiveBlock(*file_, 0, bytes, kMagicAndVersionSize, 0) != kMagicAndVersionSize) return false;
  return readLittleEndian(bytes, 2) == kArchiveMagic;
}

// The magic decides the key: when the key from the text does not produce it, the fallback key is
// tried once, and whichever works stays in key_ for every later read.
bool ArchiveState::readHeader(const char* keyText) {
  std::uint8_t bytes[kLargestHeaderSize] = {};
  key_ = makeArchiveKey(keyText);
  if (!readMagicAndVersion(bytes)) {
    key_ = makeFallbackArchiveKey();
    if (!readMagicAndVersion(bytes)) return false;
  }
  const auto version = static_cast<std::uint16_t>(readLittleEndian(bytes + 2, 2));
  if (version > kArchiveNewestVersion) return false;
  // The rest of the header follows the version: 48 bytes in all for version 6, 28 for versions 4
  // and 5, 24 below. So 44, 24 or 20 more bytes are read, at cipher position 4.
  const std::size_t rest = archiveHeaderSize(version) - kMagicAndVersionSize;
  if (readArchiveBlock(*file_, kMagicAndVersionSize, bytes + kMagicAndVersionSize, rest, kMagicAndVersionSize) != rest) {
    return false;
  }
  parseHeaderFields(bytes);
  return true;
}

void ArchiveState::parseHeaderFields(const std::uint8_t* bytes) {
  // The table block size is always 4 bytes at offset 4. The four offsets after it are 4 or 8 bytes
  // wide, and a code page follows them only from version 4.
  header_.magic = static_cast<std::uint16_t>(readLittleEndian(bytes, 2));
  header_.version = static_cast<std::uint16_t>(readLittleEndian(bytes + 2, 2));
  header_.tableBlockSize = readLittleEndian(bytes + 4, 4);
  const std::size_t width = archiveFieldWidth(header_.version);
  const std::uint8_t* field = bytes + 8;
  for (std::uint64_t* value : {&header_.dataStart, &header_.tableBlockStart, &header_.fileTableOffset,
                               &header_.directoryTableOffset}) {
    *value = readLittleEndian(field, width);
    field += width;
  }
  if (archiveHasCodePage(header_.version)) header_.codePage = readLittleEndian(field, width);
  // A 64-bit code page with anything in its upper half counts as none.
  if (header_.codePage > 0xFFFFFFFFu) header_.codePage = 0;
  codePageKind_ = archiveCodePageKindOf(header_.codePage);
}

bool ArchiveState::readTableBlock() {
  const std::uint64_t fileSize = file_->size();
  const std::uint64_t blockSize = header_.tableBlockSize;
  // Each bound is checked before the block is allocated or read. fitsInside keeps a start plus a
  // size from wrapping, and the size cap limits what a header can make it allocate.
  if (!fitsInside(header_.tableBlockStart, blockSize, fileSize) || blockSize > kArchiveMaxTableBlockSize) return false;
  if (header_.fileTableOffset > blockSize || header_.directoryTableOffset > blockSize) return false;
  if (header_.dataStart > fileSize) return false;
  tableBlock_.resize(blockSize);
  // From version 5 the table block is deciphered as its own stream starting at position 0; before
  // that, its cipher position is its offset in the file.
  const std::uint64_t cipherPosition =
      archiveHasSeparateCipherStreams(header_.version) ? 0 : header_.tableBlockStart;
  if (readArchiveBlock(*file_, header_.tableBlockStart, tableBlock_.data(), blockSize, cipherPosition) != blockSize) {
    return false;
  }
  nameTable_ = tableFrom(0);
  fileTable_ = tableFrom(header_.fileTableOffset);
  directoryTable_ = tableFrom(header_.directoryTableOffset);
  // An archive whose root directory entry does not fit the directory table is refused here, so
  // lookups can start from the root with no further check.
  return directoryEntryAt(kArchiveRootDirectory).has_value();
}

// A table runs from its start to the next table's start after it, or to the end of the block.
ArchiveState::Table ArchiveState::tableFrom(std::uint64_t start) const {
  // Example: a 400-byte block with the file table at 100 and the directory table at 300 gives name
  // [0,100), file [100,300) and directory [300,400).
  std::uint64_t end = tableBlock_.size();
  for (std::uint64_t other : {std::uint64_t{0}, header_.fileTableOffset, header_.directoryTableOffset}) {
    if (other > start) end = std::min(end, other);
  }
  return Table{start, end - start};
}

std::size_t ArchiveState::readArchiveBlock(ArchiveFile& file, std::uint64_t offset, void* destination,
                                           std::size_t count, std::uint64_t cipherPosition) const {
  const std::size_t got = file.readAt(offset, destination, count);
  cipherArchiveData(destination, got, cipherPosition, key_);
  return got;
}

std::unique_ptr<ArchiveFile> ArchiveState::openArchiveHandle() const {
  return isOpen() ? opener_(path_) : nullptr;
}

bool ArchiveState::holdsFileData(const ArchiveFileEntry& entry) const {
  if (!isOpen()) return false;
  const std::uint64_t fileSize = file_->size();
  const std::uint64_t storedSize = entry.compressed ? entry.compressedSize : entry.dataSize;
  // The first check puts the data offset inside the file, which keeps the sum in the second check
  // from wrapping. The second checks the stored bytes, which are the compressed size when
  // compressed.
  return fitsInside(header_.dataStart, entry.dataOffset, fileSize) &&
         fitsInside(header_.dataStart + entry.dataOffset, storedSize, fileSize);
}

std::size_t ArchiveState::readFileData(ArchiveFile& file, const ArchiveFileEntry& entry, std::uint64_t at,
                                       void* destination, std::size_t n) const {
  const std::uint64_t offset = header_.dataStart + entry.dataOffset + at;
  // From version 5 each file is a cipher stream of its own, positioned at its data size plus the
  // read offset; earlier versions use the file offset.
  const std::uint64_t cipherPosition =
      archiveHasSeparateCipherStreams(header_.version) ? entry.dataSize + at : offset;
  return readArchiveBlock(file, offset, destination, n, cipherPosition);
}

bool ArchiveState::readTableFields(const Table& table, std::uint64_t offset, std::size_t count,
                                   std::uint64_t* fields) const {
  const std::size_t width = archiveFieldWidth(header_.version);
  if (!fitsInside(offset, count * width, table.size)) return false;
  const std::uint8_t* p = tableBlock_.data() + table.start + offset;
  for (std::size_t i = 0; i < count; ++i) fields[i] = readLittleEndian(p + i * width, width);
  return true;
}

std::uint64_t ArchiveState::allBitsSet() const {
  return archiveHasWideTables(header_.version) ? ~std::uint64_t{0} : 0xFFFFFFFFu;
}

std::optional<ArchiveFileEntry> ArchiveState::fileEntryAt(std::uint64_t offset) const {
  const std::size_t width = archiveFieldWidth(header_.version);
  // An entry holds the name offset and attributes, 24 skipped bytes, then the data offset, the
  // data size and, from version 2, the compressed size. That is 2*8+24+3*8 = 64 bytes in version
  // 6, 44 in versions 2 to 5, and 40 below. Without the last field, the tail keeps all bits set,
  // so the entry is not compressed.
  if (!fitsInside(offset, archiveFileEntrySize(header_.version), fileTable_.size)) return std::nullopt;
  std::uint64_t head[2];
  std::uint64_t tail[3] = {0, 0, allBitsSet()};
  const std::size_t tailCount = archiveCanCompress(header_.version) ? 3 : 2;
  readTableFields(fileTable_, offset, 2, head);
  readTableFields(fileTable_, offset + 2 * width + kFileEntryTimesSize, tailCount, tail);
  ArchiveFileEntry entry;
  entry.nameOffset = head[0];
  entry.attributes = head[1];
  entry.dataOffset = tail[0];
  entry.dataSize = tail[1];
  entry.compressedSize = tail[2];
  entry.compressed = tail[2] != allBitsSet();
  return entry;
}

std::optional<ArchiveDirectoryEntry> ArchiveState::directoryEntryAt(std::uint64_t offset) const {
  std::uint64_t fields[4];
  if (!readTableFields(directoryTable_, offset, 4, fields)) return std::nullopt;
  ArchiveDirectoryEntry directory{fields[0], fields[1], fields[2], fields[3]};
  const std::uint64_t entrySize = archiveFileEntrySize(header_.version);
  // The count is checked by division against the room after the first entry, so a huge count
  // cannot overflow: 88 bytes left with 64-byte entries allow one entry.
  if (directory.firstEntryOffset > fileTable_.size ||
      directory.entryCount > (fileTable_.size - directory.firstEntryOffset) / entrySize) {
    return std::nullopt;
  }
  return directory;
}

bool ArchiveState::nameMatches(std::uint64_t nameOffset, const ArchiveNameKey& key) const {
  // A name entry begins with its word count and parity, 2 bytes each. Both are compared before the
  // padded words, which must also lie inside the name table.
  if (!fitsInside(nameOffset, kNameEntryHeadSize, nameTable_.size)) return false;
  const std::uint8_t* name = tableBlock_.data() + nameTable_.start + nameOffset;
  if (readLittleEndian(name, 2) != key.wordCount || readLittleEndian(name + 2, 2) != key.parity) return false;
  if (!fitsInside(nameOffset + kNameEntryHeadSize, key.words.size(), nameTable_.size)) return false;
  return std::memcmp(name + kNameEntryHeadSize, key.words.data(), key.words.size()) == 0;
}

std::optional<ArchiveFileEntry> ArchiveState::findEntryIn(const ArchiveDirectoryEntry& directory,
                                                          const ArchiveNameKey& key, bool wantDirectory) const {
  const std::uint64_t entrySize = archiveFileEntrySize(header_.version);
  for (std::uint64_t i = 0; i < directory.entryCount; ++i) {
    const std::optional<ArchiveFileEntry> entry = fileEntryAt(directory.firstEntryOffset + i * entrySize);
    if (entry && entry->isDirectory() == wantDirectory && nameMatches(entry->nameOffset, key)) return entry;
  }
  return std::nullopt;
}

std::optional<ArchiveDirectoryEntry> ArchiveState::enterArchiveSubdirectory(const ArchiveDirectoryEntry& directory,
                                                                            const ArchiveNameKey& key) const {
  const std::optional<ArchiveFileEntry> entry = findEntryIn(directory, key, true);
  return entry ? directoryEntryAt(entry->dataOffset) : std::nullopt;
}

std::optional<ArchiveDirectoryEntry> ArchiveState::parentOf(const ArchiveDirectoryEntry& directory) const {
  if (directory.parentOffset == allBitsSet()) return std::nullopt;
  return directoryEntryAt(directory.parentOffset);
}

// Walks from the root without touching any shared state, so lookups need no "current directory" of the archive.
std::optional<ArchiveFileEntry> ArchiveState::findArchiveFile(std::string_view path) const {
  // Anything after a NUL is ignored. Example: "A/./B/../C.TXT" enters A, stays for ".", enters B,
  // returns to A for "..", then looks for the file C.TXT in A. A leading or doubled separator
  // gives an empty component, which goes back to the root.
  if (!isOpen()) return std::nullopt;
  path = path.substr(0, path.find('\0'));
  std::optional<ArchiveDirectoryEntry> directory = directoryEntryAt(kArchiveRootDirectory);
  while (directory) {
    const ArchiveNameKey key = makeArchiveNameKey(path, codePageKind_);
    const std::string_view component = path.substr(0, key.consumed);
    if (key.consumed == path.size()) {
      // A path ending in a separator, "." or ".." names no file, so the lookup finds nothing.
      if (component.empty() || component == "." || component == "..") return std::nullopt;
      return findEntryIn(*directory, key, false);
    }
    path.remove_prefix(key.consumed + 1);
    if (component.empty()) {
      directory = directoryEntryAt(kArchiveRootDirectory);
    } else if (component == "..") {
      directory = parentOf(*directory);
    } else if (component != ".") {
      directory = enterArchiveSubdirectory(*directory, key);
    }
  }
  return std::nullopt;
}
