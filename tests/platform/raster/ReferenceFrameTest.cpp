#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/raster/RasterTestFrames.h"
#include "platform/raster/Rasterizer.h"
#include "platform/raster/ReferencePicture.h"

namespace raster {
namespace {

using namespace raster::testing;

Surface drawn(Surface target, const std::vector<ImageDraw>& draws) {
  BandPool pool(0);
  DrawBatch batch;
  for (const ImageDraw& draw : draws) batch.add(draw);
  batch.execute(target, pool);
  return target;
}

Surface playFrame() {
  const Surface background = playBackground();
  const Surface sprite = playSprite();
  return drawn(playTarget(), playDraws(background, sprite));
}

Surface mixedFrame(bool targetAlpha) {
  const Surface sprite = mixedSprite();
  const Surface tile = mixedTile();
  return drawn(mixedTarget(targetAlpha), mixedDraws(sprite, tile));
}

// A part of the play frame with background and notes, like the captured screen the overlay blurs.
Surface playFramePart() {
  Surface part(240, 400);
  copyRect(playFrame(), 200, 300, 440, 700, part);
  return part;
}

Surface blurred(Surface surface, double sigma) {
  gaussianBlur(surface, sigma);
  return surface;
}

struct ReferenceCase {
  std::string name;  // of the reference picture
  std::function<Surface()> make;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << c.name; }

class ReferenceFrameTest : public ::testing::TestWithParam<ReferenceCase> {};

// Every frame must come out as the reference picture made by a known-good build. Vector arithmetic may round a
// channel differently by 1 (draws and blur alike); anything more is a change of the output. A frame that differs
// is written to the test's working folder.
TEST_P(ReferenceFrameTest, MatchesTheReferencePicture) {
  constexpr int kTolerance = 1;
  const ReferenceCase& c = GetParam();
  const Surface actual = c.make();
  const std::optional<Surface> reference = loadReference(c.name);
  const int difference = reference ? largestChannelDifference(*reference, actual) : -1;
  if (difference < 0 || difference > kTolerance) {
    ADD_FAILURE() << c.name << ": largest channel difference " << difference << " (-1: missing or other size); frame "
                  << "written to " << writeActual(c.name, actual);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ReferenceFrameTest,
    ::testing::Values(ReferenceCase{"play-frame", playFrame},
                      ReferenceCase{"mixed-opaque", [] { return mixedFrame(false); }},
                      ReferenceCase{"mixed-alpha", [] { return mixedFrame(true); }},
                      // The overlay's blur of a captured screen; blurs through every kind of alpha, one of them
                      // far wider than the picture.
                      ReferenceCase{"play-frame-part-blurred", [] { return blurred(playFramePart(), 6.0); }},
                      ReferenceCase{"mixed-alpha-blurred", [] { return blurred(mixedFrame(true), 2.5); }},
                      ReferenceCase{"mixed-alpha-wide-blurred", [] { return blurred(mixedFrame(true), 40.0); }}),
    [](const auto& info) {
      std::string name;
      for (const char c : info.param.name) {
        if (c != '-') name += c;
      }
      return name;
    });

}  // namespace
}  // namespace raster
