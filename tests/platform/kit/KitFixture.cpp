/*
 * Implements KitFixture. Each test gets a temporary folder named by process id and test name, and
 * the kit is opened at 64 x 48 in window mode with the back buffer as the draw screen. TearDown
 * shuts the kit down and removes the folder. Test images are written as PNG files into that folder
 * and loaded through LoadImageFile, so they follow the same load path as real images.
 */
#include "KitFixture.h"

#include <unistd.h>


#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"

void writePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
  // The row stride passed is width, so the pixels must be tightly packed rows.
  ASSERT_TRUE(KitTestWritePng(path.c_str(), width, height, pixels.data(), width)) << path;
}

void KitFixture::SetUp() {
  // The process id and test name keep folders apart across tests and processes running at the same
  // time.
  fFolder = std::filesystem::temp_directory_path() /
            ("kit_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(fFolder);
  // The mode and window settings must be made before DxLib_Init, which opens the kit with them.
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
  // The running fFiles count gives every image of a test its own file name.
  std::filesystem::path path = fFolder / ("image" + std::to_string(fFiles++) + ".png");
  writePng(path, width, height, pixels);
  int handle = LoadImageFile(path.c_str());
  EXPECT_NE(handle, -1);
  return handle;
}

int KitFixture::loadSolid(int width, int height, std::uint32_t argb) {
  return loadPixels(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb));
}

// Always reads the back buffer, whatever draw screen is current.
std::uint32_t KitFixture::pixelAt(int x, int y) { return KitTestReadPixel(kBackScreen, x, y); }
