// An archive file held in memory, shared by every handle opened on it.
#pragma once

#include <memory>
#include <string>

#include "assetArchive/ArchiveFile.h"

class MemoryArchiveFile : public ArchiveFile {
 public:
  explicit MemoryArchiveFile(std::shared_ptr<const std::string> bytes);
  std::uint64_t size() const override;
  std::size_t readAt(std::uint64_t offset, void* destination, std::size_t n) override;

  // An opener that serves `bytes` for `path` and fails for every other path.
  static ArchiveFileOpener openerFor(std::string path, std::shared_ptr<const std::string> bytes);

 private:
  std::shared_ptr<const std::string> bytes_;
};
