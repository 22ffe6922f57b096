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

int CButtonObject::captionWidth(const std::string& caption) {
  const int pixels = GetStringWidth(caption.c_str(), static_cast<int>(caption.size()), captionFont());
  return pixels == -1 ? -1 : toLogicalX(pixels);
}

void CButtonObject::drawFittingCaption(int x, int top, const std::string& caption, unsigned int colour) {
  drawScaledTextWithFont(x, top, caption.c_str(), colour, captionFont());
}

void CButtonObject::drawSqueezedCaption(int x, int top, const std::string& caption, int width, int room,
                                        unsigned int colour) {
  if (room <= 0 || width <= 0) return;
  drawScaledTextWithFontScaled(x, top, caption.c_str(), colour, captionFont(), static_cast<double>(room) / width,
                               1.0);
}

int CButtonObject::captionFont() { return captionStyle().font; }
unsigned int CButtonObject::white() { return captionStyle().white; }
unsigned int CButtonObject::grey() { return captionStyle().grey; }

}  // namespace utility::button
