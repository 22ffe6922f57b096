// The generated pack against its table: every file is there, decodes, and has the documented size,
// tile grid and sound format; and writing it again gives the same bytes.
#include <cairo.h>
#include <gtest/gtest.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "tools/assetgen/AssetGenerator.h"
#include "tools/assetgen/AssetTable.h"
#include "tools/assetgen/Canvas.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPack = VK_GAME_DIR;

struct SoundFormat {
  int rate = 0;
  int channels = 0;
  long frames = 0;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned le(const std::string& b, size_t at, int bytes) {
  unsigned v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(b[at + i]);
  return v;
}

bool decodeWav(const fs::path& p, SoundFormat& f) {
  const std::string b = readAll(p);
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return false;
  if (le(b, 20, 2) != 1 || le(b, 34, 2) != 16 || b.compare(36, 4, "data") != 0) return false;
  if (le(b, 4, 4) != b.size() - 8 || le(b, 40, 4) != b.size() - 44) return false;
  f.channels = static_cast<int>(le(b, 22, 2));
  f.rate = static_cast<int>(le(b, 24, 4));
  f.frames = static_cast<long>(le(b, 40, 4) / (2 * f.channels));
  return true;
}

bool decodeOgg(const fs::path& p, SoundFormat& f) {
  OggVorbis_File vf;
  if (ov_fopen(p.c_str(), &vf) != 0) return false;
  const vorbis_info* info = ov_info(&vf, -1);
  f.channels = info->channels;
  f.rate = static_cast<int>(info->rate);
  // Decode the whole stream: a file that only has good headers must not pass.
  char buffer[8192];
  int section = 0;
  long total = 0, got = 0;
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) total += got;
  ov_clear(&vf);
  f.frames = total / (2 * f.channels);
  return got == 0 && total > 0;
}

bool decodeMp3(const fs::path& p, SoundFormat& f) {
  mpg123_handle* h = mpg123_new(nullptr, nullptr);
  if (h == nullptr) return false;
  bool ok = mpg123_open(h, p.c_str()) == MPG123_OK;
  long rate = 0;
  int channels = 0, encoding = 0;
  ok = ok && mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK;
  unsigned char buffer[16384];
  size_t done = 0, total = 0;
  int rc = MPG123_OK;
  while (ok && (rc = mpg123_read(h, buffer, sizeof buffer, &done)) == MPG123_OK) total += done;
  total += done;
  mpg123_close(h);
  mpg123_delete(h);
  f.rate = static_cast<int>(rate);
  f.channels = channels;
  f.frames = channels == 0 ? 0 : static_cast<long>(total / (2 * static_cast<size_t>(channels)));
  return ok && rc == MPG123_DONE && total > 0;
}

void expectImage(const AssetSpec& spec, const fs::path& file) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << spec.path << " does not decode";
  EXPECT_EQ(cairo_image_surface_get_width(s), spec.width) << spec.path;
  EXPECT_EQ(cairo_image_surface_get_height(s), spec.height) << spec.path;
  // The loader cuts tiles of width / across x height / down: the grid must divide the image exactly.
  EXPECT_EQ(spec.tileWidth() * spec.tilesAcross, cairo_image_surface_get_width(s)) << spec.path;
  EXPECT_EQ(spec.tileHeight() * spec.tilesDown, cairo_image_surface_get_height(s)) << spec.path;
  cairo_surface_destroy(s);
}

void expectSound(const AssetSpec& spec, const fs::path& file) {
  SoundFormat f;
  bool decoded = false;
  if (spec.kind == AssetKind::Wav) decoded = decodeWav(file, f);
  if (spec.kind == AssetKind::Ogg) decoded = decodeOgg(file, f);
  if (spec.kind == AssetKind::Mp3) decoded = decodeMp3(file, f);
  ASSERT_TRUE(decoded) << spec.path << " does not decode";
  EXPECT_EQ(f.rate, spec.sampleRate) << spec.path;
  EXPECT_EQ(f.channels, spec.channels) << spec.path;
  EXPECT_GE(f.frames * 1000 / f.rate, spec.minDurationMs) << spec.path;
}

}  // namespace

TEST(AssetPack, EveryTableEntryIsWrittenDecodesAndHasItsDocumentedFormat) {
  ASSERT_TRUE(fs::is_directory(kPack)) << "the build writes the pack into " << kPack;
  for (const AssetSpec& spec : assetTable()) {
    const fs::path file = kPack / std::string(spec.path);
    ASSERT_TRUE(fs::is_regular_file(file)) << file << " is missing";
    if (spec.kind == AssetKind::Png) expectImage(spec, file);
    else expectSound(spec, file);
  }
}

TEST(AssetPack, WritingAgainGivesTheSameBytesAsTheBuild) {
  // Images and the short sounds are written again into a fresh folder; the long songs are left out to
  // keep the test quick, they go through the same encoder as the select music.
  const fs::path dir = fs::temp_directory_path() / ("assetgen_again_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (const AssetSpec& spec : assetTable()) {
    if (spec.kind != AssetKind::Png && spec.minDurationMs > 20000) continue;
    std::string error;
    ASSERT_TRUE(assetgen::generate(spec, dir, error)) << error;
    EXPECT_EQ(readAll(dir / std::string(spec.path)), readAll(kPack / std::string(spec.path)))
        << spec.path << " differs from the build's copy";
  }
  fs::remove_all(dir);
}

namespace {

// Cairo and fontconfig keep font caches for the whole process; free them so leak checks see only ours.
class FontCacheRelease : public ::testing::Environment {
 public:
  void TearDown() override { Canvas::releaseSharedCaches(); }
};

const auto* const kFontCacheRelease = ::testing::AddGlobalTestEnvironment(new FontCacheRelease);

}  // namespace
