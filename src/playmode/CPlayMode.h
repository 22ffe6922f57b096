// Play mode: plays one chart as a two-side match, from note building to the result screen.
#pragma once

namespace playmode {

class CPlayMode {
 public:
  static CPlayMode& getInstance();
  // 0 when ready.
  int initialize();
  // Plays the chart; 0 after a play, 1 to 3 for the failures that end it (3 ends the program).
  int executePlayMode(int chartId);

 private:
  CPlayMode() = default;
};

}  // namespace playmode
