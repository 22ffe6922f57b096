// Shows each judgement of a play at its side with the combo, and a touch effect where a note was hit.
#pragma once

#include <cstdint>

namespace playmode {

class CJudgeShow {
 public:
  static CJudgeShow& getInstance();

  // 0 ready.
  int graphicInitialize();
  // Per play: nothing shown.
  void reset();
  // Once per frame, with the kit's milliseconds.
  void draw(std::int32_t now);

 private:
  CJudgeShow() = default;
};

}  // namespace playmode
