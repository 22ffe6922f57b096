/*
 * Exercises decodeImage on PNG, BMP and JPEG bytes held in memory, with and without an ImageFit
 * callback that chooses the size to keep. Headers that claim huge sizes must be refused before any
 * pixel buffer exists. Images decoded straight to a kept size must match the whole image resized
 * afterwards by resizeImage. DecodeMemoryBudget must return to zero after every decode and make
 * requests wait for memory that others hold. A forked child with a capped address space checks
 * that a failed allocation is reported as OutOfMemory.
 */
#include "platform/kit/ImageDecoder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/kit/DecodeMemoryBudget.h"
#include "platform/kit/MemoryImageSource.h"
#include "support/ImageFixtures.h"

namespace kit {
namespace {

namespace fixtures = image_fixtures;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Fixture pixel generator fixed at the 64 x 48 test size.
std::uint32_t smooth(int x, int y) { return fixtures::smoothPixel(x, y, kWidth, kHeight); }

// An empty ImageFit keeps the image's own size, as the whole-image comparisons below rely on.
DecodedImage decode(const std::string& bytes, const ImageFit& fit = {}) {
  MemoryImageSource source(bytes);
  return decodeImage(source, fit);
}

ImageFit fixed(int width, int height) {
  // Ignores the size the decoder offers and always asks for width x height.
  return [=](ImageSize) { return ImageSize{width, height}; };
}

// Compares the four 8-bit channels by shifting 0, 8, 16 and 24 bits; for example, 0xFF102030
// against 0xFF122030 gives 2.
int channelDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

// The largest difference of any channel of any pixel; the images must have the same size.
int largestDifference(const raster::Surface& a, const raster::Surface& b) {
  // A size mismatch is reported, but the loops below still run only over the common area, so no
  // pixel outside either image is read.
  EXPECT_EQ(a.width(), b.width());
  EXPECT_EQ(a.height(), b.height());
  int largest = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      largest = std::max(largest, channelDifference(a.pixel(x, y), b.pixel(x, y)));
    }
  }
  return largest;
}

raster::Surface expectedImage(const fixtures::PixelAt& pixel, int width, int height) {
  raster::Surface surface(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) surface.setPixel(x, y, pixel(x, y));
  }
  return surface;
}

// A JPEG whose frame header (SOF0) claims another size.
std::string jpegClaiming(int width, int height) {
  std::string bytes = fixtures::jpeg(16, 16, smooth);
  // After the FF C0 marker come a 2-byte length and a 1-byte precision, so the big-endian height
  // sits at +5 and +6 and the width at +7 and +8; 30000 = 0x7530 becomes 0x75, 0x30.
  const std::size_t frame = bytes.find("\xFF\xC0");
  bytes[frame + 5] = static_cast<char>(height >> 8);
  bytes[frame + 6] = static_cast<char>(height);
  bytes[frame + 7] = static_cast<char>(width >> 8);
  bytes[frame + 8] = static_cast<char>(width);
  return bytes;
}

// A PNG whose IHDR claims another size (its checksum no longer matches: the claim is refused before that counts).
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  // After the 8-byte signature, the 4-byte length and the 4-byte chunk type, IHDR's big-endian
  // width starts at byte 16 and its height at byte 20.
  std::string bytes = fixtures::png(16, 16, smooth);
  for (int i = 0; i < 4; ++i) {
    // When i is 0 the shift is 24, which takes the most significant byte first.
    bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return bytes;
}

TEST(ImageDecoder, HeadersOverTheLimitsAreRefusedBeforeAnyPixelBuffer) {
  struct Case {
    const char* name;
    std::string bytes;
    ImageFailure failure;
  };
  // A size too large to hold gives TooLarge. A size that is allowed but whose data is missing or
  // cut short, or bytes that are no supported format, give Unreadable.
  const Case cases[] = {
      {"a BMP claiming 30000 x 30000 in 1080 bytes", fixtures::bmpClaiming(30000, 30000, 1080), ImageFailure::TooLarge},
      {"a BMP stored top down, claiming 30000 x -30000", fixtures::bmpClaiming(30000, -30000, 1080),
       ImageFailure::TooLarge},
      {"a PNG claiming 30000 x 30000", pngClaiming(30000, 30000), ImageFailure::TooLarge},
      {"a PNG 20000 pixels wide and 1 high", pngClaiming(20000, 1), ImageFailure::TooLarge},
      {"a PNG claiming 4 billion pixels across", pngClaiming(0xFFFFFFFFu, 1), ImageFailure::TooLarge},
      {"a JPEG claiming 30000 x 30000", jpegClaiming(30000, 30000), ImageFailure::TooLarge},
      {"an uncompressed BMP of 8000 x 8000 without its rows", fixtures::bmpClaiming(8000, 8000, 1080),
       ImageFailure::Unreadable},
      {"a BMP with a header cut short", fixtures::bmpClaiming(64, 64, 1080).substr(0, 30), ImageFailure::Unreadable},
      {"a PNG cut in its pixel data", fixtures::png(kWidth, kHeight, smooth).substr(0, 200), ImageFailure::Unreadable},
      {"no image at all", "GIF89a", ImageFailure::Unreadable},
      {"nothing", "", ImageFailure::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is decoded with no fit and with a fixed 32 x 32 fit, so a refusal cannot depend on
    // the size asked for.
    for (const ImageFit& fit : {ImageFit{}, fixed(32, 32)}) {
      const DecodedImage decoded = decode(c.bytes, fit);
      EXPECT_EQ(decoded.pixels, nullptr);
      EXPECT_EQ(decoded.failure, c.failure);
    }
  }
  // No reservation may outlive a failed decode.
  EXPECT_EQ(DecodeMemoryBudget::instance().inUse(), 0u);
}

TEST(ImageDecoder, EveryFormatDecodesWholeAndStraightToAKeptSize) {
  // Copies the green channel (bits 8 to 15) into red, green and blue with full alpha; a green of
  // 0x80 gives 0xFF808080. This is what the 8-bit BMP should decode to.
  auto grey = [](int x, int y) { return 0xFF000000u | ((smooth(x, y) >> 8) & 0xFF) * 0x010101u; };
  struct Case {
    const char* name;
    std::string bytes;
    raster::Surface expected;
    int wholeTolerance;  // lossy formats
    int keptTolerance;   // JPEG is scaled down in the codec first
  };
  const Case cases[] = {
      {"PNG", fixtures::png(kWidth, kHeight, smooth), expectedImage(smooth, kWidth, kHeight), 0, 0},
      {"interlaced PNG", fixtures::png(kWidth, kHeight, smooth, true), expectedImage(smooth, kWidth, kHeight), 0, 0},
      {"24-bit BMP", fixtures::bmp(kWidth, kHeight, smooth), expectedImage(smooth, kWidth, kHeight), 0, 0},
      {"8-bit BMP", fixtures::bmp(kWidth, kHeight, smooth, 8), expectedImage(grey, kWidth, kHeight), 0, 0},
      {"JPEG", fixtures::jpeg(kWidth, kHeight, smooth), expectedImage(smooth, kWidth, kHeight), 16, 4},
      {"progressive JPEG", fixtures::jpeg(kWidth, kHeight, smooth, true), expectedImage(smooth, kWidth, kHeight),
       16, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage whole = decode(c.bytes);
    ASSERT_NE(whole.pixels, nullptr);
    EXPECT_LE(largestDifference(*whole.pixels, c.expected), c.wholeTolerance);
    // Shrunk, grown, and shrunk one way while grown the other: as the whole image resampled afterwards.
    for (const ImageSize kept : {ImageSize{20, 15}, ImageSize{100, 90}, ImageSize{17, 70}}) {
      // The kept sizes cover shrinking, growing, and shrinking one way while growing the other.
      SCOPED_TRACE(::testing::Message() << kept.width << " x " << kept.height);
      ImageSize seen;
      // Records the size the callback is offered, to check that the decoder passes the image's own
      // size.
      const DecodedImage fitted = decode(c.bytes, [&](ImageSize own) {
        seen = own;
        return kept;
      });
      EXPECT_EQ(seen.width, kWidth);
      EXPECT_EQ(seen.height, kHeight);
      ASSERT_NE(fitted.pixels, nullptr);
      // For the lossless formats the tolerance is 0, so decoding straight to the kept size must
      // equal decoding whole and then resizing.
      EXPECT_LE(largestDifference(*fitted.pixels, *resizeImage(*whole.pixels, kept)), c.keptTolerance);
    }
  }
  EXPECT_EQ(DecodeMemoryBudget::instance().inUse(), 0u);
}

TEST(ImageDecoder, ResamplingAveragesWhenShrinkingInterpolatesWhenGrowingAndWeighsByAlpha) {
  constexpr std::uint32_t red = 0xFFFF0000u;
  constexpr std::uint32_t blue = 0xFF0000FFu;
  raster::Surface shrinking(4, 2);
  for (int y = 0; y < 2; ++y) {
    shrinking.setPixel(0, y, red);
    shrinking.setPixel(1, y, 0x00000000u);  // transparent black must not darken the red
    shrinking.setPixel(2, y, blue);
    shrinking.setPixel(3, y, 0xFF000000u);
  }
  // Each output pixel averages a 2 x 2 block, with colour weighted by alpha. In the left block the
  // transparent pixels add no colour, so red stays pure and alpha is (255 + 0) / 2. In the right
  // block, blue and black give a blue of 127.5, which becomes 0x80.
  const auto shrunk = resizeImage(shrinking, {2, 1});
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(shrunk->pixel(0, 0), 0x80FF0000u);  // alpha 127.5 rounds up
  EXPECT_EQ(shrunk->pixel(1, 0), 0xFF000080u);

  raster::Surface growing(2, 1);
  growing.setPixel(0, 0, 0xFF000000u);
  growing.setPixel(1, 0, 0xFFFFFFFFu);
  // Growing interpolates between the end pixels: pixel 2 sits three quarters of the way, 191.25,
  // which becomes 0xBF.
  const auto grown = resizeImage(growing, {4, 1});
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(grown->pixel(1, 0), 0xFF404040u);  // a quarter of the way: 63.75
  EXPECT_EQ(grown->pixel(2, 0), 0xFFBFBFBFu);
  EXPECT_EQ(grown->pixel(3, 0), 0xFFFFFFFFu);

  // A zero side or a side over kMaxImageSide yields no surface.
  EXPECT_EQ(resizeImage(growing, {0, 1}), nullptr);
  EXPECT_EQ(resizeImage(growing, {kMaxImageSide + 1, 1}), nullptr);
}

TEST(DecodeMemoryBudget, ARequestWaitsForMemoryOthersHoldAndOneLargerThanTheBudgetIsRefused) {
  DecodeMemoryBudget budget(100);
  // A request larger than the whole budget is refused at once instead of waiting forever.
  EXPECT_FALSE(budget.reserve(101).granted());
  auto first = budget.reserve(70);
  ASSERT_TRUE(first.granted());
  std::atomic<bool> secondGranted{false};
  // This reservation of 40 cannot fit beside the 70 still held, so reserve blocks inside this
  // thread.
  std::thread second([&] {
    auto reservation = budget.reserve(40);
    secondGranted = reservation.granted();
  });
  // The second request cannot be met while the first holds 70 of 100.
  for (int i = 0; i < 20; ++i) {
    // Yielding gives the second thread chances to run; a grant during these turns would show it
    // did not wait.
    std::this_thread::yield();
    EXPECT_FALSE(secondGranted);
  }
  // Replacing the reservation with an empty one releases its 70, which lets the blocked request
  // through.
  first = {};
  second.join();
  EXPECT_TRUE(secondGranted);
  // The second reservation is released when its lambda returns, so nothing stays reserved.
  EXPECT_EQ(budget.inUse(), 0u);
}

// The sanitizers' allocators end the program instead of failing an allocation, and ThreadSanitizer's shadow memory
// does not fit under the limit: only the plain builds run this.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Resident plus reserved address space of this process, in bytes.
std::size_t addressSpaceInUse() {
  // The first field of /proc/self/statm is the total program size in pages.
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(ImageDecoder, AFailedAllocationIsCaughtAndReported) {
  // 4096 x 4096 pixels at 4 bytes each need a 64 MiB surface.
  const std::string large = fixtures::png(4096, 4096, [](int, int) { return 0xFF336699u; }, false, 9);
  // Forking confines the address-space limit to the child, so the rest of the test run keeps its
  // memory.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for the decoder's rows, not for the 64 MB image.
    const rlim_t limit = addressSpaceInUse() + (rlim_t{24} << 20);
    const rlimit small{limit, limit};
    // RLIMIT_AS caps virtual address space, so allocating the full image fails while the row
    // buffers still fit.
    setrlimit(RLIMIT_AS, &small);
    const DecodedImage decoded = decode(large);
    // _exit skips the test framework's shutdown in the child; the exit status alone carries the
    // result.
    _exit(decoded.pixels == nullptr && decoded.failure == ImageFailure::OutOfMemory ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A crash or abort in the child counts as failure here, as does a nonzero status below.
  ASSERT_TRUE(WIFEXITED(status)) << "the child did not end normally";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
}  // namespace kit
