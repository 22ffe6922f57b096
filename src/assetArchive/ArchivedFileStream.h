// One file opened inside an archive, served as a stream of plain bytes. A compressed file's stream is read at open
// and decoded as far as reads reach (its size is known from the entry at once), so reads and seeks on it are memory
// copies after the first decoding; a stored file is read on demand through a handle of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "assetArchive/ArchiveFile.h"
#include "assetArchive/ArchiveFormat.h"
#include "assetArchive/ArchiveLzStream.h"
#include "assetArchive/ArchiveState.h"

class ArchivedFileStream {
 public:
  ArchivedFileStream() = default;
  ArchivedFileStream(const ArchivedFileStream&) = delete;
  ArchivedFileStream& operator=(const ArchivedFileStream&) = delete;

  // Finds `path` in `archive` and makes it readable. 0, or -1 for a missing file, a file whose bytes lie outside
  // the archive, a short read or a damaged stream head. Damage inside a compressed file's tokens ends the file
  // early: a read there returns what lies before it and sets the end flag. The archive must stay open while the
  // stream is. No asynchronous reads: the flag is accepted and the file is read at once.
  int openArchivedFile(const ArchiveState& archive, std::string_view path, int async);
  // Copies up to n bytes from the read position; 0 at the end. A short read of the archive file returns what was
  // read and sets the end flag.
  std::size_t read(void* destination, std::size_t n);
  // Origin 0 start, 1 current position, 2 end; the position is clamped to 0 ... size and the end flag cleared.
  // 0; -1 for an unknown origin.
  int seek(std::int64_t offset, int origin);
  std::int64_t tell() const;
  // -1 once a read has hit the end, else 0.
  int eof() const;
  // Frees the buffers, closes the handle and clears the stream.
  void close();
  bool isOpen() const { return archive_ != nullptr; }
  std::uint64_t size() const { return entry_.dataSize; }

 private:
  const ArchiveState* archive_ = nullptr;
  ArchiveFileEntry entry_;
  ArchiveLzStream lz_;
  std::unique_ptr<ArchiveFile> file_;
  bool atEnd_ = false;
  std::uint64_t position_ = 0;
};
