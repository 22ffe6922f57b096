// The touch reader: turns the window's touch messages into TouchRecords and hands every batch, in one pass and in a
// fixed order, to the consumers of raw touches: the touch test screen while it runs, the judge of a running play and
// the input transmitter that feeds the menus. It runs as the kit's window-message hook on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "TouchRecord.h"
#include "platform/kit/KitWin32.h"

namespace userInterface::touchTest {
class CTouchTest;
}
namespace playmode::judge {
class CJudge;
}

class CTouchStatus {
 public:
  static constexpr int kReady = 0;
  static constexpr int kUnavailable = 2;
  static constexpr int kMaxRecords = 32;

  static CTouchStatus& getInstance();
  ~CTouchStatus();
  CTouchStatus(const CTouchStatus&) = delete;
  CTouchStatus& operator=(const CTouchStatus&) = delete;

  // 0 ready, 2 touch cannot be used. Resumes from the stage a previous call reached.
  int initialize();
  // 0 when the system reports a ready or multi-input digitizer; otherwise 1, and the reader is not ready.
  int isSupported();
  // The window-message hook: reads a touch batch and fans it out; ignores every other message. Always 0.
  static LRESULT onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Read under g_touchMutex: the records of the last batches (consumers look only at the first fCount).
  std::vector<TouchRecord> fRecords;
  HWND fMainWindow = nullptr;
  int fCount = 0;
  std::atomic<std::int32_t> fLastBatchTime{-1000};
  std::atomic<bool> fInitialized{false};

 private:
  CTouchStatus();
  LRESULT handleTouch(WPARAM wParam, LPARAM lParam);
  bool readBatch(HTOUCHINPUT batch, int count, std::int32_t now);
  void fanOut(int count);
};

// Held around the handling of each touch message; taken before any consumer's own lock.
extern std::recursive_mutex g_touchMutex;
// The consumers the reader reaches, published before the program starts.
extern userInterface::touchTest::CTouchTest* g_touchTestScreen;
extern playmode::judge::CJudge* g_touchJudge;
