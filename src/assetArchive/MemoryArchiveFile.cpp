/*
 * Serves an in-memory string as an archive file; every handle from openerFor shares the same
 * bytes.
 */
#include "assetArchive/MemoryArchiveFile.h"

#include <algorithm>
#include <cstring>

MemoryArchiveFile::MemoryArchiveFile(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

std::uint64_t MemoryArchiveFile::size() const { return bytes_->size(); }

std::size_t MemoryArchiveFile::readAt(std::uint64_t offset, void* destination, std::size_t n) {
  // Nothing to copy: an empty destination may be null, which memcpy must never see.
  if (n == 0 || offset >= bytes_->size()) return 0;
  // The count is at most n, so it fits size_t: size 10, offset 8 and n 5 copy 2 bytes.
  const std::size_t count = std::min<std::uint64_t>(n, bytes_->size() - offset);
  std::memcpy(destination, bytes_->data() + offset, count);
  return count;
}

ArchiveFileOpener MemoryArchiveFile::openerFor(std::string path, std::shared_ptr<const std::string> bytes) {
  return [path = std::move(path), bytes = std::move(bytes)](const std::string& wanted) -> std::unique_ptr<ArchiveFile> {
    // Only the exact path given at creation is served.
    if (wanted != path) return nullptr;
    return std::make_unique<MemoryArchiveFile>(bytes);
  };
}
