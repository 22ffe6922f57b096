/*
 * Builds the stream over a descriptor buffer whose opening writes any failure to fFailure.
 */
#include "platform/files/RegularFileStream.h"

namespace platform {

RegularFileStream::RegularFileStream(const std::string& osPath)
    : std::istream(nullptr), fBuffer(FileDescriptor::openRegularFile(osPath, &fFailure)) {
  rdbuf(&fBuffer);
}

}  // namespace platform
