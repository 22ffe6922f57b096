/*
 * A switch whose state fOn is guarded by a recursive mutex; display reads it through getOnOff and
 * judgeTouch flips it.
 */
#include "utility/button/CButtonOnOff.h"

#include "platform/kit/KitInput.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"

namespace utility::button {

CButtonOnOff::CButtonOnOff(int id, bool on, int onImage, int offImage, int x, int y, const std::string& caption)
    : CButtonObject(x, y, id), fOn(on), fOnImage(onImage), fOffImage(offImage), fCaption(caption) {
  // Only the on image is measured; the off image is drawn at the same place.
  takeImageSize(onImage, "画像ファイルのサイズが取得できませんでした", fWidth, fHeight);
}

bool CButtonOnOff::getOnOff() {
  ScopedMutexLock lock(fMutex);
  return fOn;
}

bool CButtonOnOff::display() {
  drawScaledImage(fX, fY, getOnOff() ? fOnImage : fOffImage, 1);
  return drawCentredCaption(fCaption, grey(), white(), "\n");
}

int CButtonOnOff::judgeTouch(int x, int y, int state) {
  if (state != kInputDown) return kButtonNotDown;
  if (!isOnButton(x, y)) return kButtonMissed;
  const int now = GetNowMilliseconds();
  // With a toggle at 1000 ms, a DOWN at 1050 is refused and one at 1100 toggles again.
  if (now - fLastToggleTime < kToggleGuardMilliseconds) return kButtonTooSoon;
  fLastToggleTime = now;
  ScopedMutexLock lock(fMutex);
  fOn = !fOn;
  return kButtonAccepted;
}

}  // namespace utility::button
