/*
 * Checks text measuring and drawing through the kit's fonts. Measured widths are compared with the
 * columns actually lit on the back buffer and with the width of surfaces that FontTable renders on
 * the platform loop thread. Multi-byte text, a lone lead byte, an invalid font handle, formatted
 * text in the default font and screen-log output are also covered.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "KitFixture.h"
#include "platform/kit/FontTable.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitTestSeams.h"
#include "platform/kit/KitText.h"
#include "platform/kit/KitWindow.h"

namespace {

using KitText = KitFixture;

// Scans columns from the right within the top height rows, ignoring alpha; returns -1 when nothing
// is lit.
int rightmostLitColumn(int height) {
  for (int x = KitFixture::kWidth - 1; x >= 0; --x) {
    for (int y = 0; y < height; ++y) {
      if ((KitTestReadPixel(kBackScreen, x, y) & 0xFFFFFF) != 0) return x;
    }
  }
  return -1;
}

TEST_F(KitText, MeasuredWidthIsTheDrawnWidth) {
  int font = CreateFontToHandle(nullptr, 16, 1, 0, 0, 0, 0);
  ASSERT_NE(font, -1);
  const char* text = "WM";
  int width = GetStringWidth(text, static_cast<int>(std::strlen(text)), font);
  ASSERT_GT(width, 0);
  ClearDrawTarget();
  DrawStringWithFont(0, 0, text, MakeColorValue(255, 255, 255), font, 0, 0);
  // Glyphs may leave up to a few blank columns at the end, so the last lit column must fall within
  // the last 4 of the measured width.
  int lit = rightmostLitColumn(20);
  EXPECT_LT(lit, width);
  EXPECT_GE(lit, width - 4);
}

TEST_F(KitText, TheMeasuredWidthIsTheRenderedTextsWidthToThePixel) {
  for (int thickness : {1, 7}) {
    const int font = CreateFontToHandle(nullptr, 17, thickness, 0, 0, 0, 0);
    ASSERT_NE(font, -1);
    for (const char* text : {"A", "WM", "日本語のタイトル", "Mixed テキスト 123 ～", "  blanks around  ", "ソ能予表"}) {
      const std::string copy = text;
      // Rendering runs on the platform loop's thread through call; the lambda captures a
      // std::string copy of the text.
      const int rendered = kit::PlatformLoop::instance().call([&] {
        const auto surface = kit::FontTable::instance().render(font, copy, 0xFFFFFF);
        return surface ? surface->width() : 0;
      });
      EXPECT_EQ(GetStringWidth(text, static_cast<int>(copy.size()), font), rendered) << text << " " << thickness;
    }
  }
}

TEST_F(KitText, JapaneseTextIsMeasuredAndALoneLeadByteIsDropped) {
  int font = CreateFontToHandle(nullptr, 16, 1, 0, 0, 0, 0);
  const char* nihon = "日本";
  int full = GetStringWidth(nihon, 4, font);
  EXPECT_GT(full, 16);
  // Three bytes are one whole character plus a lone lead byte, which is dropped, so the width
  // equals that of two bytes.
  EXPECT_EQ(GetStringWidth(nihon, 3, font), GetStringWidth(nihon, 2, font));
  EXPECT_EQ(GetStringWidth("\x83", 1, font), 0);
  // An invalid font handle makes the measurement fail with -1.
  EXPECT_EQ(GetStringWidth(nihon, 4, -1), -1);
}

TEST_F(KitText, DefaultFontDrawsFormattedText) {
  VosSetFontSize(16);
  ClearDrawTarget();
  // "%d%%" with 42 draws "42%", which reaches past column 8 at size 16.
  DrawFormatStringDefaultFont(0, 0, MakeColorValue(255, 255, 255), "%d%%", 42);
  EXPECT_GT(rightmostLitColumn(20), 8);
  // Control and high bytes in a log line must not stop the next present from succeeding.
  PrintToScreenLog("peer says \x01\xff hello");
  EXPECT_EQ(PresentScreen(), 0);
}

}  // namespace
