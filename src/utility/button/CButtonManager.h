// Owns every button of the menus, hands out ids in creation order (never reused) and routes an input to a button by
// id. An open pull-down list holds the capture: until it closes, no other button is asked.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "utility/button/CButtonObject.h"

namespace utility::button {

// Results of CButtonManager::judgeTouch.
enum ManagerResult {
  kManagerAccepted = 0,
  kManagerNoButton = 1,
  kManagerNotDown = 2,
  kManagerMissed = 3,
  kManagerTooSoon = 4,
  kManagerCaptured = 5,     // the button (an open list) now holds the capture
  kManagerOtherHolds = 6,   // another button holds the capture; this one was not asked
};

class CButtonManager {
 public:
  // The process-wide manager, built on first use.
  static CButtonManager& getInstance();
  // A manager of its own (tests); the process uses getInstance().
  CButtonManager();
  ~CButtonManager();
  CButtonManager(const CButtonManager&) = delete;
  CButtonManager& operator=(const CButtonManager&) = delete;

  // Each add writes the new button's id and returns true; false (no id written, nothing added) when the button
  // could not be built.
  bool addButtonOnlyJudgeTouch(int& id, int x, int y);
  bool addButtonOnlyJudgeTouch(int& id, int image, int x, int y, const std::string& caption);
  bool addButtonOnOff(int& id, bool on, int onImage, int offImage, int x, int y, const std::string& caption);
  bool addButtonPullDown(int selectedIndex, int& id, int headImage, int listImage,
                         const std::vector<std::string>& items, int x, int y);

  // Null (logged) for an id that names no button.
  CButtonObject* getButton(int id);
  // One input in logical units (state 1 down, 2 move, 3 up) for the button with that id; a ManagerResult.
  int judgeTouch(int id, int state, int x, int y);
  // Any thread. The id of the button that holds the capture (an open pull-down list); -1 when none does.
  int getCapturedId() const;
  // Any thread. Closes the list that holds the capture, keeping its selection and acting on nothing, and frees the
  // capture, so that the buttons of a display shown over the list react again. Nothing when no button holds it.
  void releaseCapture();

 private:
  template <typename Build>
  bool addButton(int& id, const Build& build);
  bool isButtonId(int id) const { return id >= 0 && id < static_cast<int>(fButtons.size()); }

  int fNextId = 0;
  // Set and read by the listener; freed from the main thread too when an overlay opens over an open list.
  std::atomic<CButtonObject*> fCaptured{nullptr};
  std::vector<std::unique_ptr<CButtonObject>> fButtons;
};

}  // namespace utility::button
