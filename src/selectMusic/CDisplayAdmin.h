// The music select screen's display loop: owns the chart list and the settings overlay, knows which of the two is
// shown, acts on the keys (Esc, S, Down, Up) and keeps the two leave flags and the blurred still of the list that
// the overlay is drawn over. The screen's input listener reaches the shown display through the forwards here.
//
// Threads: the loop runs on the main thread; the forwards and the listener's requests come from the thread that
// delivers the input (main thread for touch, mouse polling thread for the mouse). fMutex guards dispMode, the
// flags and the still; it is never held while the chart list's own lock is taken, and the list is called only
// after it was released. The still is captured and blurred only on the main thread, between two frames.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "selectMusic/ButtonAction.h"
#include "utility/KeyReleaseLatch.h"

namespace musicSelect {

class CCustomizeDisplay;
class CMusicScoreInfoDisplay;

class CDisplayAdmin {
 public:
  // dispMode values.
  static constexpr std::int32_t kShowList = 0;
  static constexpr std::int32_t kShowOverlay = 1;
  // Next modes the screen hands to the mode loop.
  static constexpr int kNextTitle = 0;
  static constexpr int kNextPlay = 3;

  enum class Pass { kStay, kLeave, kFailed };

  static CDisplayAdmin& getInstance();
  ~CDisplayAdmin();
  CDisplayAdmin(const CDisplayAdmin&) = delete;
  CDisplayAdmin& operator=(const CDisplayAdmin&) = delete;

  // Main thread, once at start-up: builds both displays anew and the still's image. 0 ready; else the first
  // display's code (1 an image is missing, 3 a button or the chart entries cannot be made).
  int initialize();

  // Main thread. A visit: enterScreen starts it in the chart list with both flags cleared (selection, scroll and
  // sort carry over), before the listener that sets them is installed. execute runs the loop until the screen is
  // left and writes the next mode (0 title, 3 play) and the selected chart id; true. True without writing when the
  // window was closed; false when a frame failed. leaveScreen ends the visit.
  void enterScreen();
  bool execute(int& nextMode, int& musicalScoreId);
  void leaveScreen();
  // One pass of the loop, for tests that run a visit pass by pass in virtual time: one frame, then the keys;
  // kLeave, with the out values written, once a flag set before the pass began.
  Pass runPass(int& nextMode, int& musicalScoreId);

  // Forwards of the listener's gestures, logical units: passed to the chart list while it is shown, nothing while
  // the overlay is. False only for an unknown dispMode.
  bool notifyFlick(int x, int y, int speedX);
  bool notifyDecide(int x, int y);
  bool notifyTouchStart(int x, int y);
  bool notifyTouchMove(int x, int y);
  // Ends the gesture after its release, whatever is shown.
  void notifyTouchEnd();
  // Appends a copy of the shown display's button-action list. False only for an unknown dispMode.
  bool getButtonActionList(std::vector<ButtonAction>& list);

  // The listener's actions. Go to the title, or play the selected chart, after the next frame.
  void requestGoMenu();
  void requestDecide();
  // Opens the overlay between the next two frames: the main thread captures and blurs the list's last frame.
  void requestOverlay();
  // A button of the overlay took a down: records what it changes; the close area closes the overlay.
  void takeOverlayButton(const ButtonAction& entry);
  // Applies a sort mode to the chart list, under the list's lock.
  void setSortMode(std::int32_t mode);

  std::int32_t getDispMode();
  CMusicScoreInfoDisplay& musicScoreInfoDisplay() { return *fMusicScoreInfoDisplay; }

 private:
  // What a pass acts on: the shared fields as they were when it began.
  struct PassState {
    bool goMenu;
    std::int32_t dispMode;
    bool decided;
  };

  CDisplayAdmin();
  // Under fMutex: opens the overlay the listener asked for when the list's frame is on the screen, and copies the
  // fields.
  PassState beginPass();
  bool drawShown(std::int32_t mode);
  void readKeys(std::int32_t mode);
  // Main thread, with fMutex held: shows the overlay over a blurred still of the screen's last frame.
  void openOverlay();
  // Main thread, whenever the overlay stops being shown: applies its taken buttons (their save among them).
  void overlayClosed();
  // dispMode under fMutex, released before the caller goes on.
  template <typename Call>
  bool forwardToList(int line, const Call& call);
  bool undefinedMode(std::int32_t mode, int line);

  std::unique_ptr<CMusicScoreInfoDisplay> fMusicScoreInfoDisplay;
  std::unique_ptr<CCustomizeDisplay> fCustomizeDisplay;
  std::int32_t dispMode = kShowList;
  std::recursive_mutex fMutex;
  bool fGoMenu = false;
  bool fDecided = false;
  bool fOverlayRequested = false;
  std::int32_t fCaptureImage = 0;
  // Main thread only: what the last frame of the visit showed (-1 none yet), and Esc for the list.
  std::int32_t fShownMode = -1;
  KeyReleaseLatch fEscape;
};

}  // namespace musicSelect
