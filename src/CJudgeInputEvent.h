// The result screen's view of recent touches: it looks at the touch reader's first record and last batch time to
// leave its screen on a touch, and keeps the time of the last touch it took.
#pragma once

#include <cstdint>

class CTouchStatus;

class CJudgeInputEvent {
 public:
  static CJudgeInputEvent& getInstance();
  // Once at start-up: takes the touch reader as its source.
  void initialize();

  CTouchStatus* fSource = nullptr;
  std::int32_t fLastTouchTime = -10000;  // written and read by the result screen

 private:
  CJudgeInputEvent() = default;
};
