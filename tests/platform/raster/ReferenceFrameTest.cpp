#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <hwy/targets.h>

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
  BandPool pool(0);
  gaussianBlur(surface, sigma, pool);
  return surface;
}

struct ReferenceCase {
  std::string name;  // of the reference picture
  std::function<Surface()> make;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << c.name; }

// Each frame on each instruction set the CPU has (the row loops are compiled for several).
class ReferenceFrameTest : public ::testing::TestWithParam<std::tuple<ReferenceCase, std::int64_t>> {
 protected:
  void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

// Every frame must come out as the reference picture made by the scalar rasteriser the row loops replaced. A
// channel may differ by 1 where vector arithmetic rounds differently (today none does); for the blur, 1 per channel
// is visually the same. Anything more is a change of the output. A frame that differs is written to the test's
// working folder.
TEST_P(ReferenceFrameTest, MatchesTheReferencePicture) {
  constexpr int kTolerance = 1;
  const auto& [c, target] = GetParam();
  hwy::SetSupportedTargetsForTest(target);
  const Surface actual = c.make();
  const std::optional<Surface> reference = loadReference(c.name);
  const int difference = reference ? largestChannelDifference(*reference, actual) : -1;
  if (difference < 0 || difference > kTolerance) {
    ADD_FAILURE() << c.name << " on " << hwy::TargetName(target) << ": largest channel difference " << difference
                  << " (-1: missing or other size); frame written to "
                  << writeActual(c.name + "-" + hwy::TargetName(target), actual);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ReferenceFrameTest,
    ::testing::Combine(
        ::testing::Values(ReferenceCase{"play-frame", playFrame},
                          ReferenceCase{"mixed-opaque", [] { return mixedFrame(false); }},
                          ReferenceCase{"mixed-alpha", [] { return mixedFrame(true); }},
                          // The overlay's blur of a captured screen; blurs through every kind of alpha, one of them
                          // far wider than the picture.
                          ReferenceCase{"play-frame-part-blurred", [] { return blurred(playFramePart(), 6.0); }},
                          ReferenceCase{"mixed-alpha-blurred", [] { return blurred(mixedFrame(true), 2.5); }},
                          ReferenceCase{"mixed-alpha-wide-blurred", [] { return blurred(mixedFrame(true), 40.0); }}),
        ::testing::ValuesIn(hwy::SupportedAndGeneratedTargets())),
    [](const auto& info) {
      std::string name;
      for (const char c : std::get<0>(info.param).name) {
        if (c != '-') name += c;
      }
      return name + "_" + hwy::TargetName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace raster
