// The settings overlay of the music select screen: a panel over a blurred still of the chart list with three on/off
// switches ("AUTO1P", "プレイ音出力", "FULL SCREEN" for AUTO, OUTPUT_PLAY and FULLSCREEN) and a close area. Every
// button of the overlay that takes a touch saves six settings to "set.ini".
//
// Threads: the screen's loop calls everything on the main thread except takeButton, which its input listener calls
// on the thread that delivers the input (the mouse polling thread for the mouse). The listener only records what a
// button asks; the runtime settings and the save are applied on the main thread, by the next frame or by close().
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "selectMusic/ButtonAction.h"
#include "utility/KeyReleaseLatch.h"

namespace utility::button {
class CButtonManager;
}

namespace musicSelect {

class CCustomizeDisplay {
 public:
  static constexpr int kReady = 0;
  static constexpr int kImageMissing = 1;
  static constexpr int kButtonFailed = 3;
  static constexpr int kPanelX = 35;  // where the screen draws the panel image
  static constexpr int kPanelY = 155;

  CCustomizeDisplay();
  ~CCustomizeDisplay();
  CCustomizeDisplay(const CCustomizeDisplay&) = delete;
  CCustomizeDisplay& operator=(const CCustomizeDisplay&) = delete;

  // Main thread, once at start-up: loads the panel and switch images and registers the four buttons with the
  // switches in the state of the runtime settings. 0; 1 an image is missing; 3 a button cannot be registered.
  int initialize();
  // Any thread. Appends a copy of the overlay's buttons with their action codes, in registration order. False,
  // logged, when the copy cannot be made.
  bool getButtonActionList(std::vector<ButtonAction>& list) const;
  int getPanelImage() const { return fPanelImage; }

  // Main thread, between two frames: frees the capture an open pull-down list holds (or no overlay button would
  // react), copies the current screen into `stillImage` (made by makeScaledScreen(720, 1280)) and blurs it. Esc
  // counts for the overlay only once it has been seen up after this.
  void open(int stillImage);
  // Main thread, one frame while the overlay is shown: applies the buttons taken since the last frame, then draws
  // the still (opaque), the panel and the buttons and presents.
  void frame(int stillImage);
  // Main thread: Esc is held and was seen up since open(); the screen then closes the overlay.
  bool isEscapePressed() { return fEscape.isPressed(); }
  // Listener's thread: the button of `entry`, one of this overlay's list, took a down (the manager's result 0).
  // Records the switch's new state for its setting and a save. True when the button is the close area.
  bool takeButton(const ButtonAction& entry);
  // Main thread, whenever the screen stops showing the overlay: applies what was taken since the last frame (the
  // close area's save among it).
  void close() { applyTakenButtons(); }

 private:
  // What the listener recorded since the main thread last applied it.
  struct TakenButtons {
    std::optional<bool> autoPlay;
    std::optional<bool> outputPlay;
    std::optional<bool> fullScreen;
    bool save = false;
  };

  bool registerButtons();
  // Copies the recorded switch states into the runtime settings and, when a button was taken, the six settings the
  // overlay owns into the stored copy, and rewrites "set.ini" (a failed write is logged by the writer).
  void applyTakenButtons();

  std::vector<ButtonAction> fButtonActionList;
  utility::button::CButtonManager* fButtonManager = nullptr;
  std::int32_t fPanelImage = -1;
  std::int32_t fOnImage = -1;
  std::int32_t fOffImage = -1;
  KeyReleaseLatch fEscape;
  std::recursive_mutex fTakenMutex;
  TakenButtons fTaken;
};

}  // namespace musicSelect
