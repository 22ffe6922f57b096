/*
 * Buttons sit in fButtons at the index equal to their id, since ids start at 0 and rise by one
 * only when a button was appended. judgeTouch asks the addressed button unless another button
 * holds the capture, maps its ButtonResult to a ManagerResult, and sets or clears fCaptured from
 * that result. releaseCapture takes the capture back from outside and closes the list.
 */
#include "utility/button/CButtonManager.h"

#include <exception>

#include "utility/DebugLog.h"
#include "utility/button/CButtonOnOff.h"
#include "utility/button/CButtonOnlyJudgeTouch.h"
#include "utility/button/CButtonPullDown.h"

namespace utility::button {

CButtonManager& CButtonManager::getInstance() {
  static CButtonManager instance;
  return instance;
}

CButtonManager::CButtonManager() {
  writeDebugLog("ButtonManager constructor enter.\n");
  writeDebugLog("ButtonManager constructor exit.\n");
}

CButtonManager::~CButtonManager() {
  writeDebugLog("ButtonManager destructor enter.\n");
  // The capture is cleared before the buttons are freed, so it never points at a freed button.
  fCaptured = nullptr;
  for (std::unique_ptr<CButtonObject>& button : fButtons) button.reset();
  writeDebugLog("ButtonManager destructor exit.\n");
}

template <typename Build>
bool CButtonManager::addButton(int& id, const Build& build) {
  try {
    // Reserving first means push_back cannot fail after the button is built; a throw from either
    // step leaves the list and fNextId unchanged, keeping ids equal to indexes.
    fButtons.reserve(fButtons.size() + 1);
    fButtons.push_back(build(fNextId));
  } catch (const std::exception&) {
    writeDebugLog("例外が発生しました。file:%s line:%d", VK_SOURCE_PATH, __LINE__);
    return false;
  }
  id = fNextId++;
  return true;
}

bool CButtonManager::addButtonOnlyJudgeTouch(int& id, int x, int y) {
  return addButton(id, [&](int newId) { return std::make_unique<CButtonOnlyJudgeTouch>(newId, x, y); });
}

bool CButtonManager::addButtonOnlyJudgeTouch(int& id, int image, int x, int y, const std::string& caption) {
  return addButton(id,
                   [&](int newId) { return std::make_unique<CButtonOnlyJudgeTouch>(newId, image, x, y, caption); });
}

bool CButtonManager::addButtonOnOff(int& id, bool on, int onImage, int offImage, int x, int y,
                                    const std::string& caption) {
  return addButton(id, [&](int newId) {
    return std::make_unique<CButtonOnOff>(newId, on, onImage, offImage, x, y, caption);
  });
}

bool CButtonManager::addButtonPullDown(int selectedIndex, int& id, int headImage, int listImage,
                                       const std::vector<std::string>& items, int x, int y) {
  return addButton(id, [&](int newId) {
    return std::make_unique<CButtonPullDown>(newId, selectedIndex, headImage, listImage, items, x, y);
  });
}

CButtonObject* CButtonManager::getButton(int id) {
  if (!isButtonId(id)) {
    writeDebugLog("指定したBtnIDがリストにありません。id:%d listSize:%d file:%s line:%d", id,
                  static_cast<int>(fButtons.size()), VK_SOURCE_PATH, __LINE__);
    return nullptr;
  }
  return fButtons[static_cast<std::size_t>(id)].get();
}

int CButtonManager::judgeTouch(int id, int state, int x, int y) {
  if (!isButtonId(id)) return kManagerNoButton;
  CButtonObject* button = fButtons[static_cast<std::size_t>(id)].get();
  const CButtonObject* captured = fCaptured.load();
  if (captured != nullptr && captured != button) return kManagerOtherHolds;
  const int result = button->judgeTouch(x, y, state);
  // An open list takes the capture; any other result frees it, including a result from the
  // capturing list itself.
  if (result == kButtonListOpen) {
    fCaptured.store(button);
    return kManagerCaptured;
  }
  fCaptured.store(nullptr);
  switch (result) {
    case kButtonAccepted: return kManagerAccepted;
    case kButtonNotDown: return kManagerNotDown;
    case kButtonMissed: return kManagerMissed;
    // kButtonTooSoon, and any value outside ButtonResult, map to kManagerTooSoon.
    default: return kManagerTooSoon;
  }
}

int CButtonManager::getCapturedId() const {
  const CButtonObject* captured = fCaptured.load();
  return captured == nullptr ? -1 : captured->getId();
}

void CButtonManager::releaseCapture() {
  // exchange lets only one of two racing callers see the captured button and close it.
  CButtonObject* captured = fCaptured.exchange(nullptr);
  if (captured == nullptr) return;
  if (CButtonPullDown* list = captured->asPullDown()) list->close();
}

}  // namespace utility::button
