// The title screen: the first screen of the mode loop, from which the user picks the next screen or quits.
#pragma once

namespace userInterface {

class CTopUI {
 public:
  static CTopUI& getInstance();
  // Loads the screen's images. 0 when ready.
  int initialize();
  // Runs until the user chose: 1 music select, -1 quit.
  int execute();

 private:
  CTopUI() = default;
};

}  // namespace userInterface
