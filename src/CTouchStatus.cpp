/*
 * Reads the main window's touch messages through the kit's message hook, turns each batch into
 * TouchRecords in client pixels and hands them to the touch test screen, the judge and the input
 * transmitter. initialize installs the hook, registers the window and sizes the records in stages,
 * and a later call resumes where an earlier one stopped. handleTouch repeats initialize and
 * isSupported until the reader is ready. Each batch is read and fanned out under g_touchMutex, and
 * fCount and fLastBatchTime change only after a batch was read.
 */
#include "CTouchStatus.h"

#include <algorithm>
#include <array>
#include <new>

#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/judge/CJudge.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "userInterface/touchTest/CTouchTest.h"
#include "utility/DebugLog.h"
#include "utility/ScopedMutexLock.h"

// Recursive, so a thread that already holds it, such as a consumer reached from fanOut, can lock
// it again.
std::recursive_mutex g_touchMutex;
userInterface::touchTest::CTouchTest* g_touchTestScreen = &userInterface::touchTest::CTouchTest::getInstance();
playmode::judge::CJudge* g_touchJudge = &playmode::judge::CJudge::getInstance();

namespace {

// How far initialize got. Each step runs only if its stage is not yet reached, so a failed window
// registration or a zero point count is retried without installing the hook again.
enum InitStage { kNothingDone = 0, kHookInstalled = 1, kWindowRegistered = 2, kRecordsMade = 3 };

int g_initStage = kNothingDone;
bool g_initLogged = false;
bool g_unsupportedLogged = false;

// Down wins over up and up over move: flags with both down and move give kDown.
std::int32_t stateOf(DWORD flags) {
  if ((flags & TOUCHEVENTF_DOWN) != 0) return TouchRecord::kDown;
  if ((flags & TOUCHEVENTF_UP) != 0) return TouchRecord::kUp;
  if ((flags & TOUCHEVENTF_MOVE) != 0) return TouchRecord::kMove;
  return TouchRecord::kNone;
}

}  // namespace

CTouchStatus& CTouchStatus::getInstance() {
  static CTouchStatus instance;
  return instance;
}

CTouchStatus::CTouchStatus() {
  writeDebugLog("[05] call constructor CTS\n");
  writeDebugLog("[05] end constructor CTS\n");
}

CTouchStatus::~CTouchStatus() {
  writeDebugLog("[05] call destructor CTS\n");
  fRecords.clear();
  fRecords.shrink_to_fit();
  writeDebugLog("[05] end destructor CTS\n");
}

int CTouchStatus::initialize() {
  // Cleared first so any failing return leaves the reader not ready, which makes handleTouch try
  // again on the next message.
  fInitialized = false;
  if (!g_initLogged) {
    g_initLogged = true;
    writeDebugLog("[05] call init CTS\n");
  }
  if (g_initStage == kNothingDone) {
    fMainWindow = GetMainWindowHandle();
    SetWindowMessageHook(&CTouchStatus::onWindowMessage);
    g_initStage = kHookInstalled;
  }
  if (g_initStage <= kHookInstalled) {
    if (RegisterTouchWindow(fMainWindow, TWF_WANTPALM) == FALSE) {
      writeDebugLog("[05] cannot regist window\n");
      return kUnavailable;
    }
    g_initStage = kWindowRegistered;
  }
  // Clamped to 0..32: a reported 40 gives 32 records, a negative value gives 0.
  const int pointCount = std::clamp(GetSystemMetrics(SM_MAXIMUMTOUCHES), 0, kMaxRecords);
  writeDebugLog("GetTouchMaxNum num = %d\n", pointCount);
  if (g_initStage <= kWindowRegistered) {
    if (pointCount == 0) {
      writeDebugLog("[05] cannot use touchEvent because of inputMaxValue==0(initialize)\n");
      return kUnavailable;
    }
    try {
      fRecords.assign(static_cast<std::size_t>(pointCount), TouchRecord{});
    } catch (const std::bad_alloc&) {
      writeDebugLog("[05] cannot reserve memory for TI\n");
      return kUnavailable;
    }
    g_initStage = kRecordsMade;
  }
  fInitialized = true;
  writeDebugLog("[05] end init CTS\n");
  return kReady;
}

int CTouchStatus::isSupported() {
  if ((GetSystemMetrics(SM_DIGITIZER) & (NID_READY | NID_MULTI_INPUT)) != 0) {
    writeDebugLog("*---touchEvent supported---*\n");
    return 0;
  }
  // Can undo a successful initialize, so handleTouch checks fInitialized after both calls.
  fInitialized = false;
  if (!g_unsupportedLogged) {
    g_unsupportedLogged = true;
    writeDebugLog("*---touchEvent unsupported---*\n");
  }
  return 1;
}

LRESULT CTouchStatus::onWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TOUCH) return 0;
  return getInstance().handleTouch(wParam, lParam);
}

LRESULT CTouchStatus::handleTouch(WPARAM wParam, LPARAM lParam) {
  ScopedMutexLock lock(g_touchMutex);
  if (!fInitialized) {
    initialize();
    isSupported();
    if (!fInitialized) return 0;
  }
  const std::int32_t now = GetNowMilliseconds();
  // The low word of wParam is the point count, cut to the number of records: 40 points with 32
  // records reads only the first 32.
  const int count = static_cast<int>(std::min<std::size_t>(LOWORD(wParam), fRecords.size()));
  // A batch that cannot be read would hand the previous batch's downs to the consumers a second time: drop it.
  if (!readBatch(reinterpret_cast<HTOUCHINPUT>(lParam), count, now)) return 0;
  fCount = count;
  fLastBatchTime = now;
  fanOut(count);
  return 0;
}

bool CTouchStatus::readBatch(HTOUCHINPUT batch, int count, std::int32_t now) {
  std::array<TOUCHINPUT, kMaxRecords> inputs{};
  const bool read =
      GetTouchInputInfo(batch, static_cast<UINT>(count), inputs.data(), static_cast<int>(sizeof(TOUCHINPUT))) != FALSE;
  if (read) {
    for (int i = 0; i < count; ++i) {
      const TOUCHINPUT& input = inputs[static_cast<std::size_t>(i)];
      // TOUCHINPUT positions are hundredths of a screen pixel; they are turned into pixels, then
      // into client coordinates of the main window.
      POINT point{input.x / 100, input.y / 100};
      ScreenToClient(fMainWindow, &point);
      TouchRecord& record = fRecords[static_cast<std::size_t>(i)];
      record.active = true;
      record.x = point.x;
      record.y = point.y;
      record.state = stateOf(input.dwFlags);
      // Only a down sets downTime and the down position, so the moves and the up of a point keep
      // those of its down.
      if (record.state == TouchRecord::kDown) {
        // The time the platform read the event, as early as it was known; the batch's own time when it has none.
        record.downTime = input.dwTime != 0 ? static_cast<std::int32_t>(input.dwTime) : now;
        record.downX = point.x;
        record.downY = point.y;
      }
    }
  }
  if (CloseTouchInputHandle(batch) == FALSE) {
    writeDebugLog("CloseTouchInputHandle でエラーが発生しました。");
  }
  return read;
}

// Records past count keep what earlier batches left; each consumer is given count. The transmitter
// gets every batch, the other two only while the test screen is active or a play has not finished.
void CTouchStatus::fanOut(int count) {
  TouchRecord* records = fRecords.data();
  if (g_touchTestScreen != nullptr && g_touchTestScreen->fActive) {
    g_touchTestScreen->onTouch(records, count);
  }
  if (g_touchJudge != nullptr && !playmode::g_judgeFinished) {
    g_touchJudge->judgeTouch(records, count, true);
  }
  userInputManagement::CUserInputStatusTransmitter::getInstance().notifyTouchStatus(records, count);
}
