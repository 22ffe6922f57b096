// The archive packer: lays out a tree of folders and files as an asset archive of any version from 0 to 6,
// each file stored or LZ-compressed, enciphered with the key of a key text. Used by the packer tool and by the
// tests, which need archives of every version the reader accepts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ArchiveCompression {
  Store,
  Compress,          // always (versions 2 to 6; versions 0 and 1 store every file)
  CompressIfSmaller  // only when the stream is smaller than the file
};

struct ArchivePackerNode;

struct ArchivePackerOptions {
  int version = 6;
  std::optional<std::string> keyText;  // none: the key made without a key text
  bool fallbackKey = false;            // encipher with the fallback key instead
  std::uint64_t codePage = 932;        // written from version 4 on
};

class ArchivePacker {
 public:
  explicit ArchivePacker(ArchivePackerOptions options);
  ~ArchivePacker();
  ArchivePacker(const ArchivePacker&) = delete;
  ArchivePacker& operator=(const ArchivePacker&) = delete;

  // `path` is CP932 with "/" between folders, relative to the archive's folder; missing folders are made.
  void addFile(std::string_view path, std::string data, ArchiveCompression compression);
  void addFolder(std::string_view path);
  // The whole archive file.
  std::string pack() const;

 private:
  ArchivePackerNode& folderAt(std::string_view path);

  ArchivePackerOptions options_;
  std::unique_ptr<ArchivePackerNode> root_;
};
