// The archive file below the reader: positional reads on one open file. The game reads archives through the
// kit's plain file functions (KitPlainArchiveFile); the fuzz target and tests can read one from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ArchiveFile {
 public:
  virtual ~ArchiveFile() = default;
  virtual std::uint64_t size() const = 0;
  // Reads up to n bytes at offset; returns the bytes read, fewer at the end of the file or on an error.
  virtual std::size_t readAt(std::uint64_t offset, void* destination, std::size_t n) = 0;
};

// Opens an archive file by path; null when it cannot be opened.
using ArchiveFileOpener = std::function<std::unique_ptr<ArchiveFile>(const std::string& path)>;
