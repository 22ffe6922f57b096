// A pull-down list: a head showing the selected item; a DOWN on the head opens the rows below it, and the next DOWN
// anywhere closes them, selecting the row it hit. While open, the manager gives it the capture.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "utility/button/CButtonObject.h"

namespace utility::button {

class CButtonPullDown : public CButtonObject {
 public:
  // Sized by the head image; rows sized by the list image.
  CButtonPullDown(int id, int selectedIndex, int headImage, int listImage, const std::vector<std::string>& items,
                  int x, int y);

  bool display() override;
  int judgeTouch(int x, int y, int state) override;
  CButtonPullDown* asPullDown() override { return this; }

  // For readers outside the input listener: the selected index, under the list's mutex.
  int getSelectedIndex();
  bool isOpen() const { return fOpen.load(); }
  // Closes the list without choosing (the manager's release of its capture).
  void close() { fOpen.store(false); }

 private:
  int rowTop(int row) const { return fY + fHeight + row * fRowHeight; }
  bool isOnRow(int x, int y, int row) const;
  bool drawSelectedItem(int selected);
  bool drawOpenRows();

  // Written by the listener without the mutex, read whole by the drawing.
  std::atomic<std::int32_t> fSelectedIndex;
  std::int32_t fHeadImage;
  std::int32_t fListImage;
  std::vector<std::string> fItems;
  std::atomic<bool> fOpen{false};
  std::int32_t fRowWidth = 0;
  std::int32_t fRowHeight = 0;
  std::recursive_mutex fMutex;
};

}  // namespace utility::button
