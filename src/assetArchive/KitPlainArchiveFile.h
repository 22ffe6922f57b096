// An archive file read through the kit's plain file functions (the path rules of the system code page).
// Seeks only when the handle does not already stand at the wanted offset.
#pragma once

#include <string>

#include "assetArchive/ArchiveFile.h"
#include "platform/kit/KitFile.h"

class KitPlainArchiveFile : public ArchiveFile {
 public:
  // Null when the file cannot be opened or its size cannot be learnt.
  static std::unique_ptr<ArchiveFile> open(const std::string& path);
  ~KitPlainArchiveFile() override;
  KitPlainArchiveFile(const KitPlainArchiveFile&) = delete;
  KitPlainArchiveFile& operator=(const KitPlainArchiveFile&) = delete;

  std::uint64_t size() const override;
  std::size_t readAt(std::uint64_t offset, void* destination, std::size_t n) override;

 private:
  KitPlainArchiveFile(KitFileHandle handle, std::uint64_t size);

  static constexpr std::uint64_t kUnknownPosition = ~std::uint64_t{0};
  KitFileHandle handle_;
  std::uint64_t size_;
  std::uint64_t position_ = kUnknownPosition;
};
