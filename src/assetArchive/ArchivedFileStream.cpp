/*
 * Serves one archived file as a stream of plain bytes. Opening finds the entry and checks that its
 * bytes lie in the archive. It then either reads the whole compressed stream and starts its
 * decoder, or keeps a handle for a stored file. Read, seek and tell share the position and end
 * flag, and the ArchiveState must outlive the stream.
 */
#include "assetArchive/ArchivedFileStream.h"

#include <algorithm>
#include <cstring>

#include "assetArchive/ArchiveLzDecoder.h"

namespace {

// The compressed file's stream, its head checked; its tokens are decoded as the file is read.
bool startCompressedFile(const ArchiveState& archive, const ArchiveFileEntry& entry, ArchiveFile& file,
                         ArchiveLzStream* lz) {
  // Both sizes are capped before the packed buffer is allocated from an untrusted count.
  if (entry.dataSize > kArchiveMaxDecodedFileSize || entry.compressedSize > kArchiveMaxDecodedFileSize) return false;
  std::vector<std::uint8_t> packed(entry.compressedSize);
  if (archive.readFileData(file, entry, 0, packed.data(), packed.size()) != packed.size()) return false;
  // The decoder's announced size must equal the entry's, since reads clamp to the entry's size but
  // copy from the decoded buffer.
  return lz->start(std::move(packed), entry.dataSize) && lz->size() == entry.dataSize;
}

}  // namespace

int ArchivedFileStream::openArchivedFile(const ArchiveState& archive, std::string_view path, int /*async*/) {
  // Clearing first means any failure below leaves the stream closed.
  close();
  const std::optional<ArchiveFileEntry> entry = archive.findArchiveFile(path);
  if (!entry || !archive.holdsFileData(*entry)) return -1;
  std::unique_ptr<ArchiveFile> file = archive.openArchiveHandle();
  if (!file) return -1;
  if (entry->compressed) {
    if (!startCompressedFile(archive, *entry, *file, &lz_)) {
      lz_ = ArchiveLzStream();
      return -1;
    }
  } else {
    file_ = std::move(file);
  }
  archive_ = &archive;
  entry_ = *entry;
  return 0;
}

std::size_t ArchivedFileStream::read(void* destination, std::size_t n) {
  if (!isOpen() || atEnd_) return 0;
  if (position_ >= entry_.dataSize) {
    atEnd_ = true;
    return 0;
  }
  if (n > entry_.dataSize - position_) n = static_cast<std::size_t>(entry_.dataSize - position_);
  std::size_t got = n;
  if (entry_.compressed) {
    // Damaged tokens end the file where they start.
    lz_.decodeUntil(position_ + n);
    // Decoding may stop short of the target: position 10, n 20 and decoded 25 give 15 bytes, and
    // decoded below the position gives 0.
    got = static_cast<std::size_t>(std::min<std::uint64_t>(n, lz_.decoded() - std::min(lz_.decoded(), position_)));
    if (got > 0) std::memcpy(destination, lz_.data() + position_, got);
  } else {
    got = archive_->readFileData(*file_, entry_, position_, destination, n);
  }
  position_ += got;
  // A short count sets the end flag, so later reads return 0 until a seek clears it.
  atEnd_ = got < n;
  return got;
}

int ArchivedFileStream::seek(std::int64_t offset, int origin) {
  if (!isOpen() || origin < 0 || origin > 2) return -1;
  const std::uint64_t size = entry_.dataSize;
  const std::uint64_t base = origin == 0 ? 0 : origin == 1 ? position_ : size;
  // Negating in unsigned arithmetic keeps the most negative offset from overflowing.
  const std::uint64_t magnitude = offset < 0 ? 0 - static_cast<std::uint64_t>(offset) : static_cast<std::uint64_t>(offset);
  if (offset < 0) {
    position_ = magnitude > base ? 0 : base - magnitude;
  } else {
    // A position past the end is clamped: size 100, base 90 and offset 20 give 100.
    position_ = magnitude > size - base ? size : base + magnitude;
  }
  atEnd_ = false;
  return 0;
}

std::int64_t ArchivedFileStream::tell() const { return isOpen() ? static_cast<std::int64_t>(position_) : -1; }

int ArchivedFileStream::eof() const { return atEnd_ ? -1 : 0; }

void ArchivedFileStream::close() {
  archive_ = nullptr;
  entry_ = ArchiveFileEntry{};
  lz_ = ArchiveLzStream();
  file_.reset();
  atEnd_ = false;
  position_ = 0;
}
