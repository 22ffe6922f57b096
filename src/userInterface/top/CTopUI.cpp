#include "userInterface/top/CTopUI.h"

#include "utility/DebugLog.h"
#include "utility/PlaceholderScreen.h"

namespace userInterface {

CTopUI& CTopUI::getInstance() {
  static CTopUI instance;
  return instance;
}

int CTopUI::initialize() { return 0; }

int CTopUI::execute() {
  writeDebugLog("%s: enter.\n", "CTopUI::execute");
  const int mode = runPlaceholderScreen("TITLE", {{kScanCodeReturn, "Return: music select", 1},
                                                  {kScanCodeEscape, "Esc: quit", -1}},
                                        0);
  writeDebugLog("%s: exit.\n", "CTopUI::execute");
  return mode;
}

}  // namespace userInterface
