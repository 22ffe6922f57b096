// A sound file read through the kit's file layer (asset archives or loose files), a block at a time.
#pragma once

#include "platform/kit/KitFileReader.h"
#include "platform/sounddecode/SoundSource.h"

class KitFileSoundSource final : public sounddecode::SoundSource {
 public:
  // Opens the file; a file that cannot be opened is a source of unknown size that refuses every seek.
  explicit KitFileSoundSource(const char* path) : fFile(path) {}

  std::size_t read(void* destination, std::size_t size) override { return fFile.read(destination, size); }
  bool seek(std::int64_t offset, int whence) override;
  std::int64_t tell() const override { return fFile.tell(); }
  std::int64_t size() override { return fFile.size(); }

 private:
  kit::KitFileReader fFile;
};
