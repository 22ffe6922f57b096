// A stand-in screen for those not built yet: shows its name and the keys it takes, and returns the result of the
// first of those keys pressed (after it is released again, so the next screen does not see it held).
#pragma once

#include <initializer_list>

struct PlaceholderKey {
  int scanCode;         // DirectInput scan code
  const char* meaning;  // shown on the screen
  int result;
};

constexpr int kScanCodeEscape = 0x01;
constexpr int kScanCodeReturn = 0x1C;

// Returns the chosen key's result, or closedResult once the window is closed.
int runPlaceholderScreen(const char* name, std::initializer_list<PlaceholderKey> keys, int closedResult);
