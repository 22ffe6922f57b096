// archivePacker [--version N] [--store] [--key-file FILE] <folder> <archive>
// Packs a folder's whole tree into an asset archive. Files are compressed where that makes them smaller (from
// version 2 on). The key text is read from the first line of a file, never from the command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fstream>
#include <string>

#include "tools/archivePacker/ArchivePacker.h"
#include "tools/archivePacker/ArchivePackerFolder.h"

namespace {

int usage() {
  std::fputs("usage: archivePacker [--version 0-6] [--store] [--key-file FILE] <folder> <archive>\n", stderr);
  return 2;
}

bool readKeyText(const char* path, std::optional<std::string>* keyText) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  *keyText = line;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ArchivePackerOptions options;
  ArchiveCompression compression = ArchiveCompression::CompressIfSmaller;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--store") == 0) {
      compression = ArchiveCompression::Store;
    } else if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
      options.version = std::atoi(argv[++i]);
      if (options.version < 0 || options.version > 6) return usage();
    } else if (std::strcmp(argv[i], "--key-file") == 0 && i + 1 < argc) {
      if (!readKeyText(argv[++i], &options.keyText)) {
        std::fputs("archivePacker: cannot read the key file\n", stderr);
        return 1;
      }
    } else {
      return usage();
    }
  }
  if (argc - i != 2) return usage();
  ArchivePacker packer(options);
  if (!addFolderTree(packer, argv[i], compression)) {
    std::fprintf(stderr, "archivePacker: cannot read %s\n", argv[i]);
    return 1;
  }
  const std::string archive = packer.pack();
  std::ofstream out(argv[i + 1], std::ios::binary);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "archivePacker: cannot write %s\n", argv[i + 1]);
    return 1;
  }
  return 0;
}
