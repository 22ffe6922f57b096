/*
 * Turns asset table entries into files under an output folder. Each entry's path is joined to the
 * folder and its parent folders are created. The entry's kind then picks one of two routes:
 * painting on a canvas sized by the entry, or calling its sound maker and encoding the result in
 * that kind's format. generateAll goes through the table in order and stops at the first failure,
 * leaving that entry's message in error.
 */
#include "tools/assetgen/AssetGenerator.h"

#include "tools/assetgen/AssetTable.h"
#include "tools/assetgen/AudioBuffer.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SoundFileWriter.h"

namespace assetgen {

namespace {

bool writeSound(const AssetSpec& spec, const std::string& file) {
  const AudioBuffer audio = spec.make();
  switch (spec.kind) {
    case AssetKind::Wav: return soundfile::writeWav(audio, file);
    case AssetKind::Ogg: return soundfile::writeOggVorbis(audio, file, 0.5f);
    case AssetKind::Mp3: return soundfile::writeMp3(audio, file, 128);
    case AssetKind::Png: break;
  }
  // Png entries, and any value outside the listed kinds, end here as a failure; generate never
  // sends Png this way.
  return false;
}

}  // namespace

bool generate(const AssetSpec& spec, const std::filesystem::path& outDir, std::string& error) {
  const std::filesystem::path target = outDir / std::filesystem::path(std::string(spec.path));
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "cannot create " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  bool ok = false;
  if (spec.kind == AssetKind::Png) {
    Canvas canvas(spec.width, spec.height);
    spec.paint(canvas, spec);
    ok = canvas.writePng(target.string());
  } else {
    ok = writeSound(spec, target.string());
  }
  if (!ok) error = "cannot write " + target.string();
  return ok;
}

bool generateAll(const std::filesystem::path& outDir, std::string& error) {
  for (const AssetSpec& spec : assetTable()) {
    if (!generate(spec, outDir, error)) return false;
  }
  return true;
}

}  // namespace assetgen
