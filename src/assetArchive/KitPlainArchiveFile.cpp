/*
 * Reads an archive through the kit's plain file handle. It learns the size once at open and tracks
 * where the handle stands, so readAt seeks only when needed.
 */
#include "assetArchive/KitPlainArchiveFile.h"

#include <limits>

std::unique_ptr<ArchiveFile> KitPlainArchiveFile::open(const std::string& path) {
  const KitFileHandle handle = KitPlainFileOpen(path.c_str(), 0, 1, 0);
  if (handle == 0) return nullptr;
  std::int64_t size = -1;
  // Origin 2 moves to the end so tell gives the size; position_ stays unknown, so the first read
  // seeks.
  if (KitPlainFileSeek(handle, 0, 2) == 0) size = KitPlainFileTell(handle);
  if (size < 0) {
    KitPlainFileClose(handle);
    return nullptr;
  }
  return std::unique_ptr<ArchiveFile>(new KitPlainArchiveFile(handle, static_cast<std::uint64_t>(size)));
}

KitPlainArchiveFile::KitPlainArchiveFile(KitFileHandle handle, std::uint64_t size) : handle_(handle), size_(size) {}

KitPlainArchiveFile::~KitPlainArchiveFile() { KitPlainFileClose(handle_); }

std::uint64_t KitPlainArchiveFile::size() const { return size_; }

std::size_t KitPlainArchiveFile::readAt(std::uint64_t offset, void* destination, std::size_t n) {
  // Offsets beyond the int64 range cannot be passed to the signed seek.
  if (offset >= size_ || offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return 0;
  if (position_ != offset) {
    if (KitPlainFileSeek(handle_, static_cast<std::int64_t>(offset), 0) != 0) {
      position_ = kUnknownPosition;
      return 0;
    }
    position_ = offset;
  }
  const std::size_t got = KitPlainFileRead(destination, 1, n, handle_);
  if (got == static_cast<std::size_t>(-1) || got > n) {
    position_ = kUnknownPosition;
    return 0;
  }
  // After a short read the handle's place is unknown, so the next read seeks again.
  position_ = got == n ? offset + got : kUnknownPosition;
  return got;
}
