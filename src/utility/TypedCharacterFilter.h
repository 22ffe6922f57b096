// The screens' rule for the typed-character queue: one character is taken per pass, and a key held so that it
// repeats adds its character once, until a pass brings no character (the same letter in two consecutive passes
// counts once). Printable ASCII only; everything else is dropped.
#pragma once

class TypedCharacterFilter {
 public:
  // One pass's character from the queue (0 when it was empty). The character to append, or 0 for none.
  char take(int character);
  // Forgets the last character, so the next one counts whatever it is.
  void reset();

 private:
  int fLast = 0;
  bool fRepeat = false;  // a character came in the previous pass
};
