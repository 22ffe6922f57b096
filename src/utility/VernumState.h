// What one call of the play-data cipher tool works with: its options, the key digits, the generator, the feedback
// register and the file buffer. Built afresh for every call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "utility/VernumKeyStream.h"

struct VernumState {
  enum class Direction { None, Decipher, Encipher };
  static constexpr int kKeyLength = 16;
  static constexpr int kMaxBlockLength = 8;
  static constexpr std::size_t kFileBufferSize = 51200;

  Direction direction = Direction::None;
  int blockLength = kMaxBlockLength;
  // Key characters as given, then (after set-up) their 4-bit digit values; missing characters give the digit 0.
  std::array<unsigned char, kKeyLength> key{};
  VernumKeyStream keyStream;
  std::array<std::uint8_t, kMaxBlockLength> feedback{};
  // Bits the register moves per block: from 8 x block length up to 64.
  int feedbackShift = 64;
  std::array<std::uint8_t, kMaxBlockLength> block{};
  // Null when it could not be had: the file is then read and written one block at a time.
  std::unique_ptr<std::uint8_t[]> fileBuffer;
};
