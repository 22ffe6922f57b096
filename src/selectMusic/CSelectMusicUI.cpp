#include "selectMusic/CSelectMusicUI.h"

#include "utility/DebugLog.h"
#include "utility/PlaceholderScreen.h"

namespace musicSelect {

namespace {
constexpr int kWindowClosed = -2;
constexpr int kModeTitle = 0;
constexpr int kModePlay = 3;
}  // namespace

CSelectMusicUI& CSelectMusicUI::getInstance() {
  static CSelectMusicUI instance;
  return instance;
}

int CSelectMusicUI::initialize() { return 0; }

int CSelectMusicUI::executeSelectMusicMode(int* nextMode, int* chartId) {
  writeDebugLog("%s: enter.\n", "CSelectMusicUI::executeSelectMusicMode");
  const int mode = runPlaceholderScreen("MUSIC SELECT", {{kScanCodeReturn, "Return: play chart 0", kModePlay},
                                                         {kScanCodeEscape, "Esc: title", kModeTitle}},
                                        kWindowClosed);
  if (mode != kWindowClosed) {
    *nextMode = mode;
    *chartId = 0;
  }
  writeDebugLog("%s: exit.\n", "CSelectMusicUI::executeSelectMusicMode");
  return 0;
}

}  // namespace musicSelect
