// Tells the user once per conversion that a chart has a fault: a chart that is faulty at many positions or objects
// gets one error screen, not one for each of them. Each converter keeps one for the conversion it serves.
#pragma once

#include <string>

namespace playmode {

class CChartFaultNotice {
 public:
  // The message of a chart the game cannot read.
  static constexpr const char* kReadFailedMessage = "譜面読み込み時にエラーが発生しました";

  // The first call shows the message on the error screen (which waits for a key); later calls show nothing.
  void show(const std::string& message);

 private:
  bool fShown = false;
};

}  // namespace playmode
