// Image bytes read through the kit's file layer (asset archives or loose files), without holding the whole file.
#pragma once

#include "platform/kit/ImageSource.h"
#include "platform/kit/KitFile.h"

namespace kit {

class KitFileImageSource final : public ImageSource {
 public:
  // Opens the file; open() tells whether that worked.
  explicit KitFileImageSource(const char* path);
  ~KitFileImageSource() override;
  KitFileImageSource(const KitFileImageSource&) = delete;
  KitFileImageSource& operator=(const KitFileImageSource&) = delete;

  bool open() const { return fHandle != 0; }
  std::size_t read(void* destination, std::size_t n) override;
  bool seek(std::uint64_t offset) override;
  std::int64_t size() override;

 private:
  const ArchiveStreamFunctions& fLayer;
  KitFileHandle fHandle;
  std::int64_t fSize = -2;  // -2: not asked yet
};

}  // namespace kit
