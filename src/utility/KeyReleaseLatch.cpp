/*
 * Arms on any reading with the key up; a held key counts only once armed.
 */
#include "utility/KeyReleaseLatch.h"

#include "platform/kit/KitInput.h"

bool KeyReleaseLatch::isPressed() { return isPressed(IsKeyDown(fScanCode) != 0); }

bool KeyReleaseLatch::isPressed(bool held) {
  if (!held) {
    fSeenUp = true;
    return false;
  }
  return fSeenUp;
}
