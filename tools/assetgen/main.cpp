// assetgen <outdir>: writes the default asset pack into a game working folder.
// assetgen --contact-sheet <packdir> <sheet.png>: lays a selection of a written pack out on one PNG.
#include <cstdio>
#include <string>

#include "tools/assetgen/AssetGenerator.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/ContactSheet.h"

namespace {

int run(int argc, char** argv) {
  std::string error;
  if (argc == 4 && std::string(argv[1]) == "--contact-sheet") {
    if (assetgen::writeContactSheet(argv[2], argv[3], error)) return 0;
  } else if (argc == 2 && argv[1][0] != '-') {
    if (assetgen::generateAll(argv[1], error)) return 0;
  } else {
    std::fprintf(stderr, "usage: assetgen <outdir>\n       assetgen --contact-sheet <packdir> <sheet.png>\n");
    return 2;
  }
  std::fprintf(stderr, "assetgen: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int result = run(argc, argv);
  Canvas::releaseSharedCaches();
  return result;
}
