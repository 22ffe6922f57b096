// Small stand-ins for the Win32 types and touch calls the touch reader uses, fed by SDL finger events.
//
// Batch shape: every current contact once per batch with exactly one of down, move, up; a contact keeps its index
// from batch to batch, a new one is appended, a lifted one appears once with up and is gone from the next batch
// (the ones behind it move up one place, as on Windows). Positions are back-buffer pixels times 100.
#pragma once

#include <cstdint>

using HWND = struct KitWindowTag*;
using UINT = unsigned int;
using ULONG = unsigned long;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HTOUCHINPUT = struct KitTouchInputTag*;
using ULONG_PTR = std::uintptr_t;
using HANDLE = void*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr UINT WM_TOUCH = 0x0240;
constexpr ULONG TWF_WANTPALM = 0x2;
constexpr int SM_DIGITIZER = 94;
constexpr int SM_MAXIMUMTOUCHES = 95;
constexpr int NID_MULTI_INPUT = 0x40;
constexpr int NID_READY = 0x80;
constexpr DWORD TOUCHEVENTF_MOVE = 0x1;
constexpr DWORD TOUCHEVENTF_DOWN = 0x2;
constexpr DWORD TOUCHEVENTF_UP = 0x4;

struct POINT {
  LONG x;
  LONG y;
};

struct TOUCHINPUT {
  LONG x;  // hundredths of a back-buffer pixel
  LONG y;
  HANDLE hSource;
  DWORD dwID;
  DWORD dwFlags;  // exactly one of TOUCHEVENTF_MOVE, _DOWN, _UP
  DWORD dwMask;
  DWORD dwTime;  // GetNowMilliseconds at the SDL event
  ULONG_PTR dwExtraInfo;
  DWORD cxContact;
  DWORD cyContact;
};

inline unsigned int LOWORD(WPARAM w) { return static_cast<unsigned int>(w & 0xFFFF); }

// M. Opaque non-null handle of the window, for the touch calls and the hook.
HWND GetMainWindowHandle();
// M. TRUE for the kit's window, FALSE otherwise.
BOOL RegisterTouchWindow(HWND window, ULONG flags);
// Any thread. SM_DIGITIZER: NID_MULTI_INPUT | NID_READY when a touch device exists, else 0.
// SM_MAXIMUMTOUCHES: 10 when a touch device exists, else 0. Other indexes: 0.
int GetSystemMetrics(int index);
// M, inside the hook. Copies the first n contacts of the batch; FALSE for a bad handle.
BOOL GetTouchInputInfo(HTOUCHINPUT batch, UINT count, TOUCHINPUT* out, int structSize);
// M, inside the hook. Frees the batch; FALSE for a bad handle.
BOOL CloseTouchInputHandle(HTOUCHINPUT batch);
// Identity: touch positions are already client (back-buffer) pixels. TRUE.
BOOL ScreenToClient(HWND window, POINT* point);

using WindowMessageHookFn = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
