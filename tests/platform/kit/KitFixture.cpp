#include "KitFixture.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/KitTestSeams.h"

void writePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      row[x * 4 + 0] = static_cast<unsigned char>(p >> 16);
      row[x * 4 + 1] = static_cast<unsigned char>(p >> 8);
      row[x * 4 + 2] = static_cast<unsigned char>(p);
      row[x * 4 + 3] = static_cast<unsigned char>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

void KitFixture::SetUp() {
  fFolder = std::filesystem::temp_directory_path() /
            ("kit_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(fFolder);
  ASSERT_EQ(SetGraphMode(kWidth, kHeight, 32, 60), 0);
  ASSERT_EQ(ChangeWindowMode(1), 0);
  ASSERT_EQ(DxLib_Init(), 0);
  SetDrawScreen(kBackScreen);
}

void KitFixture::TearDown() {
  ShutdownKit();
  std::filesystem::remove_all(fFolder);
}

int KitFixture::loadPixels(int width, int height, const std::vector<std::uint32_t>& pixels) {
  std::filesystem::path path = fFolder / ("image" + std::to_string(fFiles++) + ".png");
  writePng(path, width, height, pixels);
  int handle = LoadImageFile(path.c_str());
  EXPECT_NE(handle, -1);
  return handle;
}

int KitFixture::loadSolid(int width, int height, std::uint32_t argb) {
  return loadPixels(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb));
}

std::uint32_t KitFixture::pixelAt(int x, int y) { return KitTestReadPixel(kBackScreen, x, y); }
