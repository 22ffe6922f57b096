// The music select screen: the chart list from which the user picks the chart to play.
#pragma once

namespace musicSelect {

class CSelectMusicUI {
 public:
  static CSelectMusicUI& getInstance();
  // Loads the screen's images and sounds. 0 when ready.
  int initialize();
  // Runs until the user chose; writes the next mode (0 title, 3 play) and the chosen chart id, neither when the
  // window was closed. 0; 3 when its display loop failed.
  int executeSelectMusicMode(int* nextMode, int* chartId);

 private:
  CSelectMusicUI() = default;
};

}  // namespace musicSelect
