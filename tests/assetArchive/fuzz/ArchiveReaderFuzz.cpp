// libFuzzer target: the fuzz input is the plain (deciphered) form of an archive file; it is enciphered as one
// stream so the fuzzer reaches the tables rather than the magic check. Every lookup and read must stay in bounds.
// The input is also fed to the LZ decoder as a stream of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assetArchive/ArchiveCipher.h"
#include "assetArchive/ArchiveLzDecoder.h"
#include "assetArchive/ArchivedFileStream.h"
#include "assetArchive/ArchiveState.h"
#include "assetArchive/MemoryArchiveFile.h"

namespace {

const char* const kPaths[] = {"A", "A.TXT", "DIR/A.TXT", "/B", "..\\A", "\x95\x5C/A", "A/B/C/D", "a\x83"};

void readEverything(ArchivedFileStream& stream) {
  std::uint8_t buffer[4096];
  while (stream.read(buffer, sizeof buffer) > 0) {
  }
  stream.seek(-3, 2);
  stream.read(buffer, 7);
  stream.seek(INT64_MIN, 1);
  stream.seek(INT64_MAX, 1);
  stream.read(buffer, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> decoded;
  decodeArchiveLz(std::span<const std::uint8_t>(data, size), &decoded, std::uint64_t{1} << 24);

  auto bytes = std::make_shared<std::string>(reinterpret_cast<const char*>(data), size);
  cipherArchiveData(bytes->data(), bytes->size(), 0, makeArchiveKey(nullptr));
  ArchiveState archive;
  if (archive.openArchiveFile("fuzz.atx", nullptr, MemoryArchiveFile::openerFor("fuzz.atx", bytes)) != 0) return 0;
  for (const char* path : kPaths) {
    ArchivedFileStream stream;
    if (stream.openArchivedFile(archive, path, 0) == 0) readEverything(stream);
  }
  return 0;
}
