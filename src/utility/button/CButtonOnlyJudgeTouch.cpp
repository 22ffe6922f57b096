/*
 * A button that only reports whether a press lands on it. It is either a plain fixed-size area or
 * sized by its image. It draws its image and caption only when they are given, and it judges only
 * DOWN input.
 */
#include "utility/button/CButtonOnlyJudgeTouch.h"

#include "utility/ScaledDrawing.h"

namespace utility::button {

CButtonOnlyJudgeTouch::CButtonOnlyJudgeTouch(int id, int x, int y) : CButtonObject(x, y, id) {
  // With no image, fImage stays -1 and fCaption stays empty, so display draws nothing and returns
  // true.
  fWidth = kPlainWidth;
  fHeight = kPlainHeight;
}

CButtonOnlyJudgeTouch::CButtonOnlyJudgeTouch(int id, int image, int x, int y, const std::string& caption)
    : CButtonObject(x, y, id), fImage(image), fCaption(caption) {
  // The hit area takes its width and height from the image.
  takeImageSize(image, "画像ファイルのサイズが取得できませんでした", fWidth, fHeight);
}

bool CButtonOnlyJudgeTouch::display() {
  if (fImage != -1) drawScaledImage(fX, fY, fImage, 1);
  if (fCaption.empty()) return true;
  return drawCentredCaption(fCaption, white(), white(), "");
}

int CButtonOnlyJudgeTouch::judgeTouch(int x, int y, int state) {
  // Any state other than DOWN is reported as not down, even over the button.
  if (state != kInputDown) return kButtonNotDown;
  return isOnButton(x, y) ? kButtonAccepted : kButtonMissed;
}

}  // namespace utility::button
