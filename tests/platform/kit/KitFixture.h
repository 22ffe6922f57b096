// A kit opened headless for one test: small back buffer, bilinear off, real clock; fixture images are written as
// PNG files into a temporary folder and loaded through the kit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class KitFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes an image (0xAARRGGBB pixels, row-major) as PNG and loads it; fails the test when it cannot.
  int loadPixels(int width, int height, const std::vector<std::uint32_t>& pixels);
  int loadSolid(int width, int height, std::uint32_t argb);
  std::uint32_t pixelAt(int x, int y);
  std::filesystem::path tempFile(const std::string& name) const { return fFolder / name; }

 public:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

 private:
  std::filesystem::path fFolder;
  int fFiles = 0;
};

void writePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint32_t>& pixels);
