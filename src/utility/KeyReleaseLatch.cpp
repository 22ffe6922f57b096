#include "utility/KeyReleaseLatch.h"

#include "platform/kit/KitInput.h"

bool KeyReleaseLatch::isPressed() {
  if (IsKeyDown(fScanCode) == 0) {
    fSeenUp = true;
    return false;
  }
  return fSeenUp;
}
