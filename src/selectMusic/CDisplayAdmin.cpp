/*
 * Drives the music select loop one pass at a time. Each pass copies dispMode and the leave flags
 * under fMutex, draws either the chart list or the overlay, then polls the keys. The listener
 * thread only sets flags and dispMode through the request and take methods. Opening the overlay,
 * which captures the screen, and closing it, which applies and saves its settings, both happen on
 * the main thread inside a pass or in leaveScreen. fShownMode remembers what the previous pass
 * drew, so a change from overlay back to list is noticed once.
 */
#include "selectMusic/CDisplayAdmin.h"

#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "selectMusic/CCustomizeDisplay.h"
#include "selectMusic/CMusicScoreInfoDisplay.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"

namespace musicSelect {

namespace {

// DirectInput scan codes.
constexpr int kEscapeKey = 0x01;
constexpr int kOverlayKey = 0x1F;  // S
constexpr int kDownKey = 0xD0;
constexpr int kUpKey = 0xC8;

// After Esc and after each sort step: a held arrow key steps about five times a second.
constexpr int kKeyWaitMilliseconds = 200;
constexpr std::int32_t kNextSortMode = 1;
// Adding 4 steps back one mode: from mode 0, (0 + 4) % 5 = 4; from mode 3, 7 % 5 = 2.
constexpr std::int32_t kPreviousSortMode = 4;  // modulo the five modes

// fShownMode's value before a visit's first frame. It is never kShowList, so an overlay request
// waits for one frame of the list.
constexpr std::int32_t kNothingShown = -1;

}  // namespace

CDisplayAdmin& CDisplayAdmin::getInstance() {
  static CDisplayAdmin instance;
  return instance;
}

CDisplayAdmin::CDisplayAdmin() : fEscape(kEscapeKey) {}

CDisplayAdmin::~CDisplayAdmin() {
  writeDebugLog("CDisplayAdmin destructor enter.\n");
  fMusicScoreInfoDisplay.reset();
  fCustomizeDisplay.reset();
  writeDebugLog("CDisplayAdmin destructor exit.\n");
}

int CDisplayAdmin::initialize() {
  fMusicScoreInfoDisplay.reset();
  fCustomizeDisplay.reset();
  fMusicScoreInfoDisplay = std::make_unique<CMusicScoreInfoDisplay>();
  fCustomizeDisplay = std::make_unique<CCustomizeDisplay>();
  if (const int code = fMusicScoreInfoDisplay->initialize(); code != 0) return code;
  if (const int code = fCustomizeDisplay->initialize(); code != 0) return code;
  // Made only once both displays have initialized. This one logical-size screen is reused as the
  // still every time the overlay opens.
  fCaptureImage = makeScaledScreen(kLogicalWidth, kLogicalHeight);
  return 0;
}

bool CDisplayAdmin::execute(int& nextMode, int& musicalScoreId) {
  Pass pass = Pass::kStay;
  // A nonzero PumpWindowMessages ends the loop with pass still kStay, so execute returns true and
  // leaves both out values unwritten.
  while (pass == Pass::kStay && PumpWindowMessages() == 0) {
    pass = runPass(nextMode, musicalScoreId);
  }
  return pass != Pass::kFailed;
}

void CDisplayAdmin::enterScreen() {
  {
    ScopedMutexLock lock(fMutex);
    fGoMenu = false;
    fDecided = false;
    fOverlayRequested = false;
    dispMode = kShowList;
  }
  // The value -1 keeps beginPass from opening a requested overlay and keeps runPass from treating
  // the first pass as an overlay close.
  fShownMode = kNothingShown;
  // A key still held from the screen before does not leave this one.
  fEscape.rearm();
}

CDisplayAdmin::Pass CDisplayAdmin::runPass(int& nextMode, int& musicalScoreId) {
  const PassState state = beginPass();
  // Only a pass that follows one that drew the overlay sees this change, so each closing applies
  // the overlay's taken buttons once.
  if (fShownMode == kShowOverlay && state.dispMode == kShowList) overlayClosed();
  fShownMode = state.dispMode;
  if (!drawShown(state.dispMode)) return Pass::kFailed;
  readKeys(state.dispMode);
  // A flag set during a pass ends the visit after the following pass's frame.
  if (state.goMenu) {
    musicalScoreId = fMusicScoreInfoDisplay->getSelectedMusicalScoreId();
    nextMode = kNextTitle;
    return Pass::kLeave;
  }
  if (state.decided) {
    musicalScoreId = fMusicScoreInfoDisplay->getSelectedMusicalScoreId();
    nextMode = kNextPlay;
    return Pass::kLeave;
  }
  return Pass::kStay;
}

void CDisplayAdmin::leaveScreen() {
  // The overlay may have been shown last, or have taken a button after the last frame.
  overlayClosed();
}

CDisplayAdmin::PassState CDisplayAdmin::beginPass() {
  ScopedMutexLock lock(fMutex);
  if (dispMode == kShowOverlay) {
    fOverlayRequested = false;  // a request that crossed the S key
  } else if (fOverlayRequested && fShownMode == kShowList) {
    // The back buffer still holds the last frame: only a frame of the list may become the still.
    fOverlayRequested = false;
    openOverlay();
  }
  return {fGoMenu, dispMode, fDecided};
}

bool CDisplayAdmin::drawShown(std::int32_t mode) {
  switch (mode) {
    case kShowList:
      if (!fMusicScoreInfoDisplay->draw()) {
        writeDebugLog("ERROR Failed to draw musicScoreInfo file:%s line:%d\n", VK_SOURCE_PATH, __LINE__);
        return false;
      }
      return true;
    case kShowOverlay:
      fCustomizeDisplay->frame(fCaptureImage);
      return true;
    default:
      writeDebugLog("ERROR undefined dispMode : %d file:%s line:%d\n", mode, VK_SOURCE_PATH, __LINE__);
      return false;
  }
}

void CDisplayAdmin::readKeys(std::int32_t mode) {
  // Each display has its own Esc latch. In the list, Esc sets fGoMenu; in the overlay it sets
  // dispMode back to the list, and the next pass then runs overlayClosed.
  if (mode == kShowList ? fEscape.isPressed() : fCustomizeDisplay->isEscapePressed()) {
    {
      ScopedMutexLock lock(fMutex);
      if (mode == kShowList) {
        fGoMenu = true;
      } else {
        dispMode = kShowList;
      }
    }
    // The wait runs after fMutex is released, so the listener is not held up by it.
    WaitMilliseconds(kKeyWaitMilliseconds);
  }
  // S opens the overlay at once: the frame this pass just drew is a list frame, which is the
  // condition beginPass checks before acting on a request.
  if (mode == kShowList && IsKeyDown(kOverlayKey) != 0) {
    ScopedMutexLock lock(fMutex);
    openOverlay();
  }
  // The arrow keys sort in both displays; each wait runs outside the chart list's lock.
  if (IsKeyDown(kDownKey) != 0) {
    fMusicScoreInfoDisplay->stepSortMode(kNextSortMode);
    WaitMilliseconds(kKeyWaitMilliseconds);
  }
  if (IsKeyDown(kUpKey) != 0) {
    fMusicScoreInfoDisplay->stepSortMode(kPreviousSortMode);
    WaitMilliseconds(kKeyWaitMilliseconds);
  }
}

void CDisplayAdmin::openOverlay() {
  // The caller holds fMutex, so the capture and blur inside open finish before any listener call
  // that reads the mode can go on.
  dispMode = kShowOverlay;
  fCustomizeDisplay->open(fCaptureImage);
}

void CDisplayAdmin::overlayClosed() {
  fCustomizeDisplay->close();
  // Esc that closed the overlay, still held, does not go on to leave the list.
  fEscape.rearm();
}

template <typename Call>
bool CDisplayAdmin::forwardToList(int line, const Call& call) {
  const std::int32_t mode = getDispMode();
  // While the overlay is shown, the gesture is dropped but still reported as handled.
  if (mode == kShowOverlay) return true;
  if (mode != kShowList) return undefinedMode(mode, line);
  call(*fMusicScoreInfoDisplay);
  return true;
}

bool CDisplayAdmin::undefinedMode(std::int32_t mode, int line) {
  writeDebugLog("ERROR undefine dispMode : %d file:%s line:%d\n", mode, VK_SOURCE_PATH, line);
  return false;
}

bool CDisplayAdmin::notifyFlick(int x, int y, int speedX) {
  return forwardToList(__LINE__, [&](CMusicScoreInfoDisplay& list) { list.notifyFlick(x, y, speedX); });
}

bool CDisplayAdmin::notifyDecide(int x, int y) {
  return forwardToList(__LINE__, [&](CMusicScoreInfoDisplay& list) {
    if (!list.notifyDecide(x, y)) {
      writeDebugLog("ERROR Failed to CMusicScoreInfoDisplay::notifyDecide( %d, %d )\n", x, y);
    }
  });
}

bool CDisplayAdmin::notifyTouchStart(int x, int y) {
  return forwardToList(__LINE__, [&](CMusicScoreInfoDisplay& list) { list.notifyTouchStart(x, y); });
}

bool CDisplayAdmin::notifyTouchMove(int x, int y) {
  return forwardToList(__LINE__, [&](CMusicScoreInfoDisplay& list) {
    if (!list.notifyTouchMove(x, y)) {
      writeDebugLog("ERROR Failed to CMusicScoreInfoDisplay::notifyTouchMove( %d, %d )\n", x, y);
    }
  });
}

// Not filtered by mode, so a gesture begun in the list still ends if the overlay opened in the
// meantime.
void CDisplayAdmin::notifyTouchEnd() { fMusicScoreInfoDisplay->notifyTouchEnd(); }

bool CDisplayAdmin::getButtonActionList(std::vector<ButtonAction>& list) {
  const std::int32_t mode = getDispMode();
  if (mode != kShowList && mode != kShowOverlay) return undefinedMode(mode, __LINE__);
  const bool copied = mode == kShowList ? fMusicScoreInfoDisplay->getButtonActionList(list)
                                        : fCustomizeDisplay->getButtonActionList(list);
  // A failed copy is logged but still returns true; only an unknown mode returns false.
  if (!copied) {
    writeDebugLog("ERROR Failed to CMusicScoreInfoDisplay::getButtonActionList( ) file:%s line:%d\n", VK_SOURCE_PATH,
                  __LINE__);
  }
  return true;
}

void CDisplayAdmin::requestGoMenu() {
  ScopedMutexLock lock(fMutex);
  fGoMenu = true;
}

void CDisplayAdmin::requestDecide() {
  ScopedMutexLock lock(fMutex);
  fDecided = true;
}

void CDisplayAdmin::requestOverlay() {
  ScopedMutexLock lock(fMutex);
  fOverlayRequested = true;
}

void CDisplayAdmin::takeOverlayButton(const ButtonAction& entry) {
  // Only the close area goes on to change dispMode. The next pass then sees list after overlay and
  // runs overlayClosed.
  if (!fCustomizeDisplay->takeButton(entry)) return;
  ScopedMutexLock lock(fMutex);
  dispMode = kShowList;
}

void CDisplayAdmin::setSortMode(std::int32_t mode) { fMusicScoreInfoDisplay->setSortMode(mode); }

std::int32_t CDisplayAdmin::getDispMode() {
  ScopedMutexLock lock(fMutex);
  return dispMode;
}

}  // namespace musicSelect
