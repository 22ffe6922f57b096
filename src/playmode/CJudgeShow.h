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
  // Judge's mutex: one judgement of a note at (x, y) (logical units) at the kit's millisecond `time`.
  void setJudge(std::int32_t x, std::int32_t y, bool isTop, std::int32_t kind, std::int32_t time, std::int32_t combo,
                std::int32_t player);
  // Once per frame, with the kit's milliseconds.
  void draw(std::int32_t now);

 private:
  CJudgeShow() = default;
};

}  // namespace playmode
