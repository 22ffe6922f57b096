// A key that a screen acts on only once it has seen it up since the screen was entered, so that a key still held
// from the screen before (Esc above all) does not go on to leave several screens in a row.
#pragma once

class KeyReleaseLatch {
 public:
  // Starts unarmed: the key counts only after it has been seen up once.
  explicit KeyReleaseLatch(int dikScanCode) : fScanCode(dikScanCode) {}

  // Thread of the screen's loop, now. True while the key is held and it was seen up since construction or the last
  // rearm(); reading it with the key up arms the latch.
  bool isPressed();
  // The same rule over a held state the caller read itself (a screen with its own keyboard source).
  bool isPressed(bool held);
  // The next press counts only after another release (a screen entered again, a key that was acted on).
  void rearm() { fSeenUp = false; }

 private:
  int fScanCode;
  bool fSeenUp = false;
};
