// A small asset tree for the archive tests: nested folders, CP932 names (with second bytes that look like "a" and
// "\"), mixed letter case, an empty file, a compressible and an incompressible file.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assetArchive/ArchiveState.h"
#include "assetArchive/MemoryArchiveFile.h"
#include "tools/archivePacker/ArchivePacker.h"

struct TestTreeFile {
  std::string path;  // as packed, "/" between folders
  std::string data;
};

inline std::vector<TestTreeFile> testTree() {
  std::mt19937 random(11);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string text;
  while (text.size() < 20000) text += "line " + std::to_string(text.size()) + " of a chart\r\n";
  return {
      {"Back.png", "\x89PNG fake picture bytes"},
      {"readme.txt", "hello"},
      {"empty.dat", ""},
      {"sub/repeat.txt", text},
      {"sub/deep/Data.bin", noise},
      {"\x95\x5C/\x83\x61\x83\x5C.txt", "two-byte names"},
  };
}

inline std::string packTestTree(ArchivePackerOptions options, ArchiveCompression compression) {
  ArchivePacker packer(std::move(options));
  packer.addFolder("emptyFolder");
  for (const TestTreeFile& file : testTree()) packer.addFile(file.path, file.data, compression);
  return packer.pack();
}

inline ArchiveFileOpener memoryOpener(std::string bytes) {
  return MemoryArchiveFile::openerFor("test.atx", std::make_shared<const std::string>(std::move(bytes)));
}
