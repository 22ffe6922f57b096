// A sound file read through the kit's file layer (asset archives or loose files), a block at a time.
#pragma once

#include "platform/kit/KitFile.h"
#include "platform/sounddecode/SoundSource.h"

class KitFileSoundSource final : public sounddecode::SoundSource {
 public:
  // Opens the file; a file that cannot be opened is a source of unknown size that refuses every seek.
  explicit KitFileSoundSource(const char* path);
  ~KitFileSoundSource() override;
  KitFileSoundSource(const KitFileSoundSource&) = delete;
  KitFileSoundSource& operator=(const KitFileSoundSource&) = delete;

  std::size_t read(void* destination, std::size_t size) override;
  bool seek(std::int64_t offset, int whence) override;
  std::int64_t tell() const override;
  std::int64_t size() override;

 private:
  const ArchiveStreamFunctions& fLayer;
  KitFileHandle fHandle;
  std::int64_t fSize = -2;  // -2: not asked yet
};
