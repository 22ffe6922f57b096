#include "utility/TypedCharacterFilter.h"

char TypedCharacterFilter::take(int character) {
  if (character < 0x20 || character > 0x7F) {
    fRepeat = false;
    return 0;
  }
  const bool repeated = fRepeat && character == fLast;
  fLast = character;
  fRepeat = true;
  return repeated ? 0 : static_cast<char>(character);
}

void TypedCharacterFilter::reset() {
  fLast = 0;
  fRepeat = false;
}
