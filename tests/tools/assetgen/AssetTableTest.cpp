// The table's own paths are well formed and unique, and every asset path that the game's sources load
// is in the table (under its spelling or one of the other spellings the table records).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/assetgen/AssetTable.h"

namespace fs = std::filesystem;

namespace {

// The game's file layer treats "\" and "/" alike, ignores letter case and a leading "./".
std::string normalise(std::string path) {
  // Backslashes become slashes before the "./" check, so ".\Vostel\A.PNG" also loses its prefix
  // and ends as "vostel/a.png".
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.rfind("./", 0) == 0) path.erase(0, 2);
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
  return path;
}

// Collects every spelling the table accepts, normalised: each spec's path and, when set, its other
// spelling. The set keeps one copy of any spellings that normalise alike.
std::set<std::string> tableSpellings() {
  std::set<std::string> names;
  for (const AssetSpec& spec : assetTable()) {
    names.insert(normalise(std::string(spec.path)));
    if (!spec.otherSpellings.empty()) names.insert(normalise(std::string(spec.otherSpellings)));
  }
  return names;
}

// String literals of C++ sources that name a file under "vostel" or "sound" (escapes undone).
std::vector<std::string> assetLiterals(const fs::path& root) {
  // Matches a double-quoted literal with backslash escapes and no raw newline; group 1 is its text
  // without the quotes. Quotes inside comments match too, and the scanner test counts on that.
  static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  // Ignores case and takes an optional "./", the folder, either separator, then any name with one
  // of the listed extensions. "vostel_karn" fails because no separator follows the folder.
  static const std::regex asset(R"re(^(\./)?(vostel|sound)[\\/].*\.(png|bmp|jpg|wav|ogg|mp3)$)re", std::regex::icase);
  std::vector<std::string> found;
  // A missing source folder yields no literals instead of an iterator error.
  if (!fs::is_directory(root)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      // Only a doubled backslash is undone, to one; other escapes keep their backslash. The source
      // text vostel\\a.png becomes vostel\a.png.
      std::string value = std::regex_replace((*it)[1].str(), std::regex(R"(\\\\)"), "\\");
      if (std::regex_match(value, asset)) found.push_back(value);
    }
  }
  return found;
}

// Keeps, in order and in its own spelling, each loaded path whose normalised form matches no table
// spelling. A missing path loaded twice is reported twice.
std::vector<std::string> missingFromTable(const std::vector<std::string>& loaded) {
  const std::set<std::string> names = tableSpellings();
  std::vector<std::string> missing;
  for (const std::string& path : loaded) {
    if (names.count(normalise(path)) == 0) missing.push_back(path);
  }
  return missing;
}

}  // namespace

TEST(AssetTable, PathsAreWellFormedUniqueAndMatchTheirKind) {
  // Stricter than the scanner: forward slashes only, ASCII letters, digits and underscores in each
  // part, a lower-case extension, and "data" is allowed as a top folder.
  static const std::regex wellFormed(R"re(^(vostel|sound|data)(/[A-Za-z0-9_]+)+\.(png|wav|ogg|mp3)$)re");
  std::set<std::string> seen;
  for (const AssetSpec& spec : assetTable()) {
    const std::string path(spec.path);
    EXPECT_TRUE(std::regex_match(path, wellFormed)) << path;
    // Uniqueness is checked on the normalised form, so two entries that differ only in case or
    // separator also fail.
    EXPECT_TRUE(seen.insert(normalise(path)).second) << path << " is in the table twice";
    EXPECT_FALSE(spec.shows.empty()) << path;
    if (!spec.otherSpellings.empty()) {
      // The other spelling may differ from the path only in what normalise erases: case, separator
      // or a leading "./".
      EXPECT_EQ(normalise(std::string(spec.otherSpellings)), normalise(path)) << path;
    }
    const std::string ext = path.substr(path.rfind('.') + 1);
    switch (spec.kind) {
      case AssetKind::Png:
        EXPECT_EQ(ext, "png") << path;
        EXPECT_NE(spec.paint, nullptr) << path;
        EXPECT_GT(spec.width, 0) << path;
        EXPECT_GT(spec.height, 0) << path;
        // The image must split evenly into its tile grid. For example, 256 wide with 4 tiles
        // across gives 64-pixel tiles.
        EXPECT_EQ(spec.width % spec.tilesAcross, 0) << path;
        EXPECT_EQ(spec.height % spec.tilesDown, 0) << path;
        break;
      case AssetKind::Wav: EXPECT_EQ(ext, "wav") << path; break;
      case AssetKind::Ogg: EXPECT_EQ(ext, "ogg") << path; break;
      case AssetKind::Mp3: EXPECT_EQ(ext, "mp3") << path; break;
    }
    // Every kind but Png needs a make function; Png entries were checked for a paint function
    // above instead.
    if (spec.kind != AssetKind::Png) {
      EXPECT_NE(spec.make, nullptr) << path;
    }
  }
}

TEST(AssetTable, TheScannerFindsAssetLiteralsAndReportsThoseTheTableLacks) {
  // The process id keeps parallel runs from sharing one folder.
  const fs::path dir = fs::temp_directory_path() / ("assetgen_scan_" + std::to_string(::getpid()));
  fs::create_directories(dir / "deep");
  std::ofstream(dir / "deep" / "Loader.cpp")
      << "int a = loadScaledImage(\"vostel\\\\defaultMusicImg.png\");\n"
      << "int b = loadSound(\"./sound/just.wav\"); // \"vostel/TOUCHEFFECT.PNG\"\n"
      << "const char* c = \"vostel/nowhere.png\"; const char* d = \"vostel_karn\";\n";
  // Only .cpp and .h files are read, so this literal is never found.
  std::ofstream(dir / "notes.txt") << "\"vostel/ignored.png\"\n";
  const std::vector<std::string> found = assetLiterals(dir);
  // The folder is removed before the checks, so a failing expectation does not leave it behind.
  fs::remove_all(dir);
  // Results come in file order. The doubled backslash is halved, while "./" and upper case stay as
  // written, and the literal inside the comment counts.
  EXPECT_EQ(found, (std::vector<std::string>{"vostel\\defaultMusicImg.png", "./sound/just.wav",
                                             "vostel/TOUCHEFFECT.PNG", "vostel/nowhere.png"}));
  // The other three must be in the real table under some spelling, so this check also depends on
  // the table's contents.
  EXPECT_EQ(missingFromTable(found), std::vector<std::string>{"vostel/nowhere.png"});
}

TEST(AssetTable, EveryAssetTheGameLoadsIsInTheTable) {
  const std::vector<std::string> loaded = assetLiterals(fs::path(VK_ROOT_DIR) / "src");
  // While the game's sources load nothing yet, say so instead of passing silently.
  RecordProperty("asset_literals_in_src", static_cast<int>(loaded.size()));
  if (loaded.empty()) std::cout << "[ NOTE     ] no asset path literals in src/ yet; nothing to match\n";
  EXPECT_EQ(missingFromTable(loaded), std::vector<std::string>{});
}
