#include "utility/button/CButtonOnlyJudgeTouch.h"

#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"

namespace utility::button {

namespace {
constexpr int kCaptionMargin = 2;
}  // namespace

CButtonOnlyJudgeTouch::CButtonOnlyJudgeTouch(int id, int x, int y) : CButtonObject(x, y, id) {
  fWidth = kPlainWidth;
  fHeight = kPlainHeight;
}

CButtonOnlyJudgeTouch::CButtonOnlyJudgeTouch(int id, int image, int x, int y, const std::string& caption)
    : CButtonObject(x, y, id), fImage(image), fCaption(caption) {
  takeImageSize(image, "画像ファイルのサイズが取得できませんでした", fWidth, fHeight);
}

bool CButtonOnlyJudgeTouch::display() {
  if (fImage != -1) drawScaledImage(fX, fY, fImage, 1);
  if (fCaption.empty()) return true;
  const int width = captionWidth(fCaption);
  if (width == -1) {
    writeDebugLog("ERROR:文字の横幅サイズ取得に失敗しました。file:%s line:%d", VK_SOURCE_PATH, __LINE__);
    return false;
  }
  const int top = fY + (fHeight - kCaptionHeight) / 2;
  const int room = fWidth - 2 * kCaptionMargin;
  if (width <= room) {
    drawFittingCaption(fX + (fWidth - width) / 2, top, fCaption, white());
  } else {
    drawSqueezedCaption(fX + kCaptionMargin, top, fCaption, width, room, white());
  }
  return true;
}

int CButtonOnlyJudgeTouch::judgeTouch(int x, int y, int state) {
  if (state != kInputDown) return kButtonNotDown;
  return isOnButton(x, y) ? kButtonAccepted : kButtonMissed;
}

}  // namespace utility::button
