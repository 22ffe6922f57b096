// The game kit's keyboard, mouse, typed characters, clock and waits.
// Key, mouse, closed flag and typed characters are state the platform thread keeps; any thread reads them.
#pragma once

// Any thread, now. Held state of a DirectInput scan code: 1 held, 0 not (unknown codes 0).
int IsKeyDown(int dikScanCode);
// Any thread, now. Back-buffer pixels (letterbox mapped back). 0.
int GetMousePosition(int* x, int* y);
// Any thread, now. Bit 0 = left button held.
int GetMouseButtonBits();
// Any thread, now. One byte of the typed-character queue; 0 when empty. The queue holds text input converted to the
// system code page (two-byte characters as two bytes, characters it cannot hold left out; a held key's repeats as
// the desktop makes them) and '\r' and '\b' for presses of Enter and Backspace, in the order they were typed.
int GetNextTypedChar();
// Any thread. Returns once every key was up and then one went down, or when the window is closed.
// On M delivers window messages meanwhile. 0.
int WaitAnyKey();

// Any thread, now. Monotonic milliseconds; the first value of a run is about 10 000 000.
int GetNowMilliseconds();
// Any thread, now. Microseconds on the same clock and origin.
long long GetNowMicroseconds();
// Any thread, blocks. On M delivers window messages while waiting, each touch batch as soon as the platform thread
// has made it; elsewhere a plain sleep. 0.
int WaitMilliseconds(int ms);

// Any thread. printf-style append to the kit's own error log (standard error), not the game's log. 0.
int AppendKitErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
