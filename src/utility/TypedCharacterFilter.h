// The screens' rule for the typed-character queue, read a byte at a time: a key held so that it repeats adds its
// character once, until a read brings no character (the same character in two consecutive reads counts once).
// Characters are those of the system code page: printable ASCII, half-width katakana, and two-byte characters whose
// bytes come in two consecutive reads. Everything else is dropped, a lead byte without its second byte included.
#pragma once

#include <string>

class TypedCharacterFilter {
 public:
  // One read's byte from the queue (0 when it was empty). The character it completes, to append: empty for none.
  std::string take(int byte);
  // Forgets the last character, so the next one counts whatever it is.
  void reset();

 private:
  std::string fLast;
  bool fRepeat = false;  // the previous read brought a character
  int fLead = 0;         // the first byte of a two-byte character, waiting for its second
};
