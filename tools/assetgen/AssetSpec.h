// One entry of the default asset pack: where the file goes, what it must measure and what it shows.
// The generator paints or synthesises each entry; the pack tests hold the written files against it.
#pragma once

#include <string_view>

class Canvas;
struct AudioBuffer;

enum class AssetKind { Png, Wav, Ogg, Mp3 };

struct AssetSpec;
using ImagePainter = void (*)(Canvas&, const AssetSpec&);
using SoundMaker = AudioBuffer (*)();

struct AssetSpec {
  AssetKind kind = AssetKind::Png;
  // Relative to the game's working folder, spelt with "/" and in the letter case we ship.
  std::string_view path;
  std::string_view shows;
  // Other spellings under which the game's code loads this same file (case or separator only).
  std::string_view otherSpellings = {};
  // Images: whole size in pixels and the tile grid the loader cuts it into (1 x 1 for a single image).
  int width = 0;
  int height = 0;
  int tilesAcross = 1;
  int tilesDown = 1;
  ImagePainter paint = nullptr;
  // Sounds: sample rate, channels and the length the file must at least have.
  int sampleRate = 0;
  int channels = 0;
  int minDurationMs = 0;
  SoundMaker make = nullptr;

  int tileWidth() const { return width / tilesAcross; }
  int tileHeight() const { return height / tilesDown; }
};
