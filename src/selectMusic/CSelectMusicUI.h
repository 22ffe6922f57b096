// The music select screen: the chart list from which the user picks the chart to play, with its sort orders, the
// settings overlay and its own looping music. The front the mode loop calls: it installs the screen's input
// listener and runs the music around the display loop of CDisplayAdmin.
#pragma once

namespace musicSelect {

class CDisplayAdmin;

class CSelectMusicUI {
 public:
  static constexpr int kLoopFailed = 3;

  static CSelectMusicUI& getInstance();
  ~CSelectMusicUI();
  CSelectMusicUI(const CSelectMusicUI&) = delete;
  CSelectMusicUI& operator=(const CSelectMusicUI&) = delete;

  // Main thread, once at start-up: the displays, then the sounds. 0 when ready; else the displays' code (1 an
  // image is missing, 3 a button or the chart entries cannot be made).
  int initialize();
  // Main thread. Runs until the screen is left: 0 with the next mode (0 title, 3 play) and the chosen chart id
  // written; 0 with neither written when the window was closed; 3 when the display loop failed.
  int executeSelectMusicMode(int* nextMode, int* musicalScoreId);

  // The parts of a visit around the display loop, for tests: the display loop's visit begun, the listener
  // installed and the music started; the listener removed (when it is still this screen's), the music stopped and
  // the visit ended.
  void enterScreen();
  void leaveScreen();

  CDisplayAdmin* fDisplayAdmin = nullptr;  // set by initialize

 private:
  CSelectMusicUI();
};

}  // namespace musicSelect
