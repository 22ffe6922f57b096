// Image bytes read through the kit's file layer (asset archives or loose files), without holding the whole file.
#pragma once

#include "platform/kit/ImageSource.h"
#include "platform/kit/KitFileReader.h"

namespace kit {

class KitFileImageSource final : public ImageSource {
 public:
  // Opens the file; open() tells whether that worked.
  explicit KitFileImageSource(const char* path) : fFile(path) {}

  bool open() const { return fFile.open(); }
  std::size_t read(void* destination, std::size_t n) override { return fFile.read(destination, n); }
  bool seek(std::uint64_t offset) override;
  std::int64_t size() override { return fFile.size(); }

 private:
  KitFileReader fFile;
};

}  // namespace kit
