/*
 * Shares one caption font and two colours among all buttons through a function-local static built
 * by the first button's constructor. It also gives derived buttons helpers to size themselves from
 * an image, measure a caption in logical units, and draw it at its natural width or squeezed to
 * fit.
 */
#include "utility/button/CButtonObject.h"

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitText.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/ScaledDrawing.h"

namespace utility::button {

namespace {

// The caption font and colours every button shares, made when the first button is built.
struct CaptionStyle {
  CaptionStyle()
      : font(createScaledFont(16, 1)),
        white(MakeColorValue(255, 255, 255)),
        grey(MakeColorValue(100, 100, 100)) {
    // A failed font is only logged; captions are then measured and drawn with the font id -1.
    if (font == -1) writeDebugLog("ERROR:フォント作成失敗。file:%s line:%d\n", VK_SOURCE_PATH, __LINE__);
  }
  int font;
  unsigned int white;
  unsigned int grey;
};

const CaptionStyle& captionStyle() {
  static const CaptionStyle style;
  return style;
}

}  // namespace

CButtonObject::CButtonObject(int x, int y, int id) : fX(x), fY(y), fId(id) { captionStyle(); }

bool CButtonObject::hitTest(int x, int y, int left, int top, int right, int bottom) const {
  // Edges are included, so a button at x 10 and width 20 answers for x 10 through 30.
  return left <= x && x <= right && top <= y && y <= bottom;
}

void CButtonObject::takeImageSize(int image, const char* failureText, std::int32_t& width, std::int32_t& height) {
  int logicalWidth = 0;
  int logicalHeight = 0;
  if (getLogicalImageSize(image, &logicalWidth, &logicalHeight) != 0) {
    showErrorMessage(failureText);
    width = 0;
    height = 0;
    return;
  }
  width = logicalWidth;
  height = logicalHeight;
}

int CButtonObject::measureCaption(const std::string& caption, const char* failureLineEnd) {
  const int pixels = GetStringWidth(caption.c_str(), static_cast<int>(caption.size()), captionFont());
  if (pixels == -1) {
    writeDebugLog("ERROR:文字の横幅サイズ取得に失敗しました。file:%s line:%d%s", VK_SOURCE_PATH, __LINE__,
                  failureLineEnd);
    return -1;
  }
  return toLogicalX(pixels);
}

void CButtonObject::drawCaption(const std::string& caption, int width, int top, int room, int fitX, int squeezeX,
                                unsigned int fitColour, unsigned int squeezeColour) {
  // A caption wider than the room is scaled horizontally by room / width, e.g. 120 wide in 96
  // gives 0.8; with no room at all nothing is drawn.
  if (width <= room) {
    drawScaledTextWithFont(fitX, top, caption.c_str(), fitColour, captionFont());
  } else if (room > 0) {
    drawScaledTextWithFontScaled(squeezeX, top, caption.c_str(), squeezeColour, captionFont(),
                                 static_cast<double>(room) / width, 1.0);
  }
}

bool CButtonObject::drawCentredCaption(const std::string& caption, unsigned int fitColour,
                                       unsigned int squeezeColour, const char* failureLineEnd) const {
  const int width = measureCaption(caption, failureLineEnd);
  if (width == -1) return false;
  const int room = fWidth - 2 * kCentredCaptionMargin;
  // Vertical centring uses the font size, not the measured text: a 40-high button puts the
  // caption's top at fY + 12.
  drawCaption(caption, width, fY + (fHeight - kCaptionHeight) / 2, room, fX + (fWidth - width) / 2,
              fX + kCentredCaptionMargin, fitColour, squeezeColour);
  return true;
}

int CButtonObject::captionFont() { return captionStyle().font; }
unsigned int CButtonObject::white() { return captionStyle().white; }
unsigned int CButtonObject::grey() { return captionStyle().grey; }

}  // namespace utility::button
