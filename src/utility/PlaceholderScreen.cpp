/*
 * Draws a name and key list each frame and polls keys until one is held or the window closes.
 */
#include "utility/PlaceholderScreen.h"

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "utility/ScaledDrawing.h"

namespace {

constexpr int kKeyPollMilliseconds = 15;
constexpr int kLineHeight = 30;

void drawPlaceholder(const char* name, std::initializer_list<PlaceholderKey> keys) {
  const unsigned int white = MakeColorValue(255, 255, 255);
  ClearDrawTarget();
  drawScaledText(20, 20, name, white);
  int y = 20 + 2 * kLineHeight;
  for (const PlaceholderKey& key : keys) {
    drawScaledText(20, y, key.meaning, white);
    y += kLineHeight;
  }
  PresentScreen();
}

void waitForRelease(int scanCode) {
  // Also stops waiting once window messages report the window closing, so a held key cannot block
  // shutdown.
  while (IsKeyDown(scanCode) != 0 && PumpWindowMessages() == 0) {
    WaitMilliseconds(kKeyPollMilliseconds);
  }
}

}  // namespace

int runPlaceholderScreen(const char* name, std::initializer_list<PlaceholderKey> keys, int closedResult) {
  while (PumpWindowMessages() == 0) {
    drawPlaceholder(name, keys);
    // Keys are checked in the order given, so when several are held the first listed wins.
    for (const PlaceholderKey& key : keys) {
      if (IsKeyDown(key.scanCode) != 0) {
        waitForRelease(key.scanCode);
        return key.result;
      }
    }
  }
  return closedResult;
}
