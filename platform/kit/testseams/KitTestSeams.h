// Test seams of the kit: a virtual clock, scripted input, draw-command observation and pixel read-back.
// A library of its own (kit_testseams) that only tests and benchmarks link; the game's binary holds none of it, and
// nothing here is read from the environment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Kit error log lines go to the recorder instead of standard error (empty function = standard error again).
void KitTestRecordErrorLog(std::function<void(const std::string&)> recorder);

// The kit's clock becomes virtual: it moves only by KitTestAdvanceClock, or by itself to each deadline a waiter
// asks for when auto-advance is on.
void KitTestUseVirtualClock(bool on);
void KitTestSetClockAutoAdvance(bool on);
void KitTestAdvanceClock(int milliseconds);
// How many waits on the virtual clock have begun so far, on any thread. A kit wait begins its sleep only after it
// looked at what it waits for, so a test that sees the count pass a value it read before knows that the waiter has
// looked since, and steps it in lock-step with the clock.
std::uint64_t KitTestClockWaitsBegun();
// Blocks until at least `count` waits have begun on the virtual clock; false after `realMilliseconds` of real time.
bool KitTestAwaitClockWaitsBegun(std::uint64_t count, int realMilliseconds);

// Scripted input, as if the platform thread had seen the SDL events.
void KitTestSetKey(int dikScanCode, bool down);
void KitTestSetMouse(int x, int y, int buttons);  // back-buffer pixels; bit 0 = left button
void KitTestTypeText(const char* text);
// One text input event (UTF-8, as an input method gives it, at most 31 bytes) put into SDL's event queue; returns
// once the platform thread has read it.
void KitTestPushTextInputEvent(const char* utf8);
void KitTestCloseWindow();
// The window counts as open again, so that a later test of the same program starts with a window nobody closed.
void KitTestReopenWindow();
void KitTestSetTouchDevice(bool present);
enum class KitTestTouchKind { Down, Move, Up };
// One finger event in back-buffer pixels; KitTestEndTouchPump ends the pump that collects them into a batch.
void KitTestTouch(long long finger, KitTestTouchKind kind, double x, double y);
void KitTestEndTouchPump();
// Any thread. One finger event put into SDL's event queue, as a touch screen's driver would: the platform thread
// reads it as soon as it arrives. Position as fractions (0..1) of the window's width and height.
void KitTestPushFingerEvent(long long finger, KitTestTouchKind kind, double windowX, double windowY);

// Whether the kit's window was opened in full-screen mode (over the whole desktop); false while none is open.
bool KitTestWindowIsFullScreen();

// Sees a line per executed draw command (null to stop). Runs on the platform thread.
void KitTestSetDrawObserver(std::function<void(const std::string&)> observer);
// Waits until every queued command has run.
void KitTestSync();
// 0xAARRGGBB of a pixel of an image or render target, or of the back buffer with kBackScreen; queued draws done.
std::uint32_t KitTestReadPixel(int image, int x, int y);
// Writes the back buffer (kBackScreen) or an image as a PNG file. False on failure.
bool KitTestSavePng(int image, const char* path);
// Writes 0xAARRGGBB pixels (rows `stride` pixels apart) as a PNG file, for test fixtures. False on failure.
bool KitTestWritePng(const char* path, int width, int height, const std::uint32_t* argb, int stride);
