// An input stream over a file that outside hands may have put in place of the file the program expects: it is read
// only when it is a regular file, opened without blocking (a FIFO, a device or a folder under the name would
// otherwise hang the reader, or feed it for ever), and it is read in blocks, never whole.
#pragma once

#include <istream>
#include <string>

#include "platform/files/FileDescriptorStreamBuffer.h"
#include "platform/files/OpenFailure.h"

namespace platform {

class RegularFileStream : public std::istream {
 public:
  // Any thread. A stream that reads nothing when the file (OS path) cannot be opened or is no regular file.
  explicit RegularFileStream(const std::string& osPath);
  RegularFileStream(const RegularFileStream&) = delete;
  RegularFileStream& operator=(const RegularFileStream&) = delete;

  bool isOpen() const { return fFailure == OpenFailure::None; }
  OpenFailure failure() const { return fFailure; }
  // True when a read failed part way; the stream ended there.
  bool readFailed() const { return fBuffer.readFailed(); }
  // The file's size in bytes; -1 when it is not open.
  std::int64_t size() const { return fBuffer.fileSize(); }

 private:
  OpenFailure fFailure = OpenFailure::None;
  FileDescriptorStreamBuffer fBuffer;
};

}  // namespace platform
