// The screens' reading of the typed-character queue, a byte at a time: it puts the bytes back together into the
// characters of the system code page (printable ASCII, half-width katakana, and two-byte characters whose bytes come
// in two consecutive reads) and drops everything else, a lead byte without its second byte included. Every character
// counts, however often it comes in a row: the queue holds typed text, where a doubled letter and a held key's repeats
// are characters the user typed, never a key state read again.
#pragma once

#include <string>

class TypedCharacterFilter {
 public:
  // One read's byte from the queue (0 when it was empty). The character it completes, to append: empty for none.
  std::string take(int byte);
  // Drops a first byte waiting for its second.
  void reset();

 private:
  int fLead = 0;  // the first byte of a two-byte character, waiting for its second
};
