// The game kit's window, set-up and message loop, over SDL2.
//
// The kit keeps SDL's window, events and renderer on the platform thread (the process's first thread, or a
// background thread in tests); the system's own entry point runs on another thread, its "main thread".
// Calls before DxLib_Init only record settings; calls after ShutdownKit are harmless and fail. An operation marked M
// that a debug build sees called from another thread says so once in the kit's error log (MainThreadCheck.h).
//
// [X] set-up calls recorded and applied at DxLib_Init          [X] window scaled to fit (letterbox), resizable
// [ ] back buffer of any size: one larger than the desktop is made smaller, keeping its aspect (GetDrawScreenSize)
// [X] full screen as desktop full screen                       [ ] window icon: there is no resource 101 here
// [X] window-message hook receives WM_TOUCH batches only (the only message the system looks at)
#pragma once

#include "platform/kit/KitWin32.h"

// M, before DxLib_Init. Records; always 0.
int SetAlwaysRunFlag(int on);
int SetMainWindowText(const char* cp932Title);
// -1 for a width or height <= 0, else 0. The back buffer gets this size, scaled down (keeping its aspect) when the
// desktop cannot show it whole; GetDrawScreenSize tells the size it got.
int SetGraphMode(int width, int height, int colourBits, int refreshHz);
int SetMultiThreadFlag(int on);
int SetWindowSizeChangeEnableFlag(int resizable, int fitDrawing);
int SetWindowIconID(int resourceId);
int ChangeWindowMode(int windowed);
int SetWindowPosition(int x, int y);

// The process's entry: runs the platform loop (SDL window, events, drawing) on the calling thread, the first
// thread of the process, and `systemMain` on a second thread, the system's main thread. Returns systemMain's
// result once it has returned and the loop has closed the window.
int KitRunProcess(int (*systemMain)());

// M. Opens the window, the back buffer, the default font and input; installs the file layer hooks.
// Blocks until the platform thread answered. 0, or -1 when the window cannot be made.
int DxLib_Init();

// Any thread, after DxLib_Init. The back buffer's size in pixels. 0; -1 before DxLib_Init or after ShutdownKit.
int GetDrawScreenSize(int* width, int* height);

// M, after DxLib_Init. 1 = bilinear filtering of scaled and turned draws, 0 = nearest. 0; -1 before init.
int SetDrawMode(int mode);
// Forwarded to the archive file layer through the hooks (see KitHooks). Never logged.
int SetDXArchiveExtension(const char* extension);
int SetDXArchiveKeyString(const char* key);
// Pixel height of the default font.
int VosSetFontSize(int pixels);

// M or any thread. On M delivers the queued window messages (the touch batches the platform thread made from the
// SDL events it read between its commands; no round trip to it) to the hook and pumps the network layer;
// elsewhere only reads the state. 0 while the window is open, non-zero (sticky) once it was closed.
int PumpWindowMessages();
// Any thread, now. 1 once the window was closed (sticky), else 0. Only reads the closed flag: it delivers no message
// and pumps no network, so a blocking wait (the web client's, the network layer's) may ask it as often as it likes.
int IsWindowClosed();

// M. Ends the network layer and the archive layer, closes the window and audio. 0.
int ShutdownKit();

// M, once. The hook sees every delivered message first, on M, inside PumpWindowMessages, WaitMilliseconds and
// WaitAnyKey. Only WM_TOUCH messages are delivered. 0.
using WindowMessageHook = WindowMessageHookFn;
int SetWindowMessageHook(WindowMessageHook hook);
