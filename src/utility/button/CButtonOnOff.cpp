#include "utility/button/CButtonOnOff.h"

#include "platform/kit/KitInput.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"

namespace utility::button {

namespace {
constexpr int kCaptionMargin = 2;
}  // namespace

CButtonOnOff::CButtonOnOff(int id, bool on, int onImage, int offImage, int x, int y, const std::string& caption)
    : CButtonObject(x, y, id), fOn(on), fOnImage(onImage), fOffImage(offImage), fCaption(caption) {
  takeImageSize(onImage, "画像ファイルのサイズが取得できませんでした", fWidth, fHeight);
}

bool CButtonOnOff::getOnOff() {
  ScopedMutexLock lock(fMutex);
  return fOn;
}

bool CButtonOnOff::display() {
  drawScaledImage(fX, fY, getOnOff() ? fOnImage : fOffImage, 1);
  const int width = captionWidth(fCaption);
  if (width == -1) {
    writeDebugLog("ERROR:文字の横幅サイズ取得に失敗しました。file:%s line:%d\n", VK_SOURCE_PATH, __LINE__);
    return false;
  }
  const int top = fY + (fHeight - kCaptionHeight) / 2;
  const int room = fWidth - 2 * kCaptionMargin;
  if (width <= room) {
    drawFittingCaption(fX + (fWidth - width) / 2, top, fCaption, grey());
  } else {
    drawSqueezedCaption(fX + kCaptionMargin, top, fCaption, width, room, white());
  }
  return true;
}

int CButtonOnOff::judgeTouch(int x, int y, int state) {
  if (state != kInputDown) return kButtonNotDown;
  if (!isOnButton(x, y)) return kButtonMissed;
  const int now = GetNowMilliseconds();
  if (now - fLastToggleTime < kToggleGuardMilliseconds) return kButtonTooSoon;
  fLastToggleTime = now;
  ScopedMutexLock lock(fMutex);
  fOn = !fOn;
  return kButtonAccepted;
}

}  // namespace utility::button
