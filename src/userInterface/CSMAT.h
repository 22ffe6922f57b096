// The touch mark: a small glow that the title and network screens move to the touch or click point, drawn with a
// 200 ms fade in while pressed and a 200 ms fade out after release. Written by the input listener (any input thread)
// and drawn by the screen on the main thread without a lock: every field is one whole word.
#pragma once

#include <atomic>
#include <cstdint>

namespace userInterface {

class CSMAT {
 public:
  static CSMAT& getInstance();
  ~CSMAT();
  CSMAT(const CSMAT&) = delete;
  CSMAT& operator=(const CSMAT&) = delete;

  // Draws the mark g_touchMark points at (nothing while it points nowhere).
  static void draw();
  // One input in logical units: a DOWN (1) or MOVE (2) holds the mark there, starting its fade in when it was not
  // pressed; any other state releases it there and starts its fade out.
  void followInput(int x, int y, int state);

  std::atomic<std::int32_t> fX{0};
  std::atomic<std::int32_t> fY{0};
  std::atomic<std::int32_t> fImage{0};  // 0 until a screen loads the mark's image
  std::atomic<bool> fPressed{false};
  std::atomic<std::int32_t> fPressTime{-1000};
  std::atomic<std::int32_t> fReleaseTime{-1000};

 private:
  CSMAT();
  void drawAt(long long now) const;
};

// Set by the title screen once the mark has its image.
extern std::atomic<CSMAT*> g_touchMark;

}  // namespace userInterface
