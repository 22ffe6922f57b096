/*
 * A pull-down list. judgeTouch drives the open state and the selection from DOWN input. display
 * draws the head with the selected item and, while the list is open, one row per item below the
 * head. fOpen and fSelectedIndex are atomics so that the listener can change them while drawing
 * reads them. Hit tests and drawing both place rows through rowTop.
 */
#include "utility/button/CButtonPullDown.h"

#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"

namespace utility::button {

namespace {
// Left offset of the selected text inside the head; the open rows use kTextMargin instead.
constexpr int kHeadFittingMargin = 2;
constexpr int kTextMargin = 4;
}  // namespace

CButtonPullDown::CButtonPullDown(int id, int selectedIndex, int headImage, int listImage,
                                 const std::vector<std::string>& items, int x, int y)
    : CButtonObject(x, y, id), fSelectedIndex(selectedIndex), fHeadImage(headImage), fListImage(listImage),
      fItems(items) {
  takeImageSize(headImage, "画像ファイルのサイズが取得できませんでした", fWidth, fHeight);
  takeImageSize(listImage, "List画像ファイルのサイズが取得できませんでした", fRowWidth, fRowHeight);
}

int CButtonPullDown::getSelectedIndex() {
  ScopedMutexLock lock(fMutex);
  return fSelectedIndex.load();
}

bool CButtonPullDown::isOnRow(int x, int y, int row) const {
  // Row r spans rowTop(r) to rowTop(r + 1). For example, with fY 100, fHeight 30 and fRowHeight
  // 20, row 1 spans y 150 to 170.
  return hitTest(x, y, fX, rowTop(row), fX + fRowWidth, rowTop(row + 1));
}

int CButtonPullDown::judgeTouch(int x, int y, int state) {
  // Non-DOWN input changes nothing, and it keeps reporting open while the list is open.
  if (state != kInputDown) return fOpen.load() ? kButtonListOpen : kButtonNotDown;
  if (!fOpen.load()) {
    if (!isOnButton(x, y)) return kButtonMissed;
    fOpen.store(true);
    return kButtonListOpen;
  }
  // While the list is open, any DOWN closes it and is accepted. A DOWN that misses every row keeps
  // the previous selection.
  const int rows = static_cast<int>(fItems.size());
  for (int row = 0; row < rows; ++row) {
    if (isOnRow(x, y, row)) {
      fSelectedIndex.store(row);
      break;
    }
  }
  fOpen.store(false);
  return kButtonAccepted;
}

bool CButtonPullDown::display() {
  drawScaledImage(fX, fY, fHeadImage, 1);
  const int selected = fSelectedIndex.load();
  // An index outside the items, possibly from the constructor, is logged, and drawing stops after
  // the head with a false result.
  if (selected < 0 || selected >= static_cast<int>(fItems.size())) {
    writeDebugLog("%s:out of range selectIndex:%d\n", "utility::button::CButtonPullDown::display", selected);
    return false;
  }
  if (!drawSelectedItem(selected)) return false;
  // A closed list succeeds here without drawing any rows.
  return !fOpen.load() || drawOpenRows();
}

bool CButtonPullDown::drawSelectedItem(int selected) {
  const std::string& text = fItems[static_cast<std::size_t>(selected)];
  const int width = measureCaption(text, "\n");
  if (width == -1) return false;
  // The text is centred vertically in the head and limited to the head width less both text
  // margins.
  drawCaption(text, width, fY + (fHeight - kCaptionHeight) / 2, fWidth - 2 * kTextMargin, fX + kHeadFittingMargin,
              fX + kTextMargin, grey(), grey());
  return true;
}

bool CButtonPullDown::drawOpenRows() {
  for (std::size_t row = 0; row < fItems.size(); ++row) {
    const int top = rowTop(static_cast<int>(row));
    drawScaledImage(fX, top, fListImage, 1);
    const int width = measureCaption(fItems[row], "\n");
    // A failed measurement stops at this row, and later rows stay undrawn.
    if (width == -1) return false;
    drawCaption(fItems[row], width, top + (fRowHeight - kCaptionHeight) / 2, fRowWidth - 2 * kTextMargin,
                fX + kTextMargin, fX + kTextMargin, grey(), grey());
  }
  return true;
}

}  // namespace utility::button
