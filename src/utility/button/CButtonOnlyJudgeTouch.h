// A plain hit area, optionally with an image and a caption drawn over it.
#pragma once

#include <string>

#include "utility/button/CButtonObject.h"

namespace utility::button {

class CButtonOnlyJudgeTouch : public CButtonObject {
 public:
  static constexpr int kPlainWidth = 82;
  static constexpr int kPlainHeight = 80;

  // A plain 82 x 80 area without image or caption.
  CButtonOnlyJudgeTouch(int id, int x, int y);
  // Sized by its image.
  CButtonOnlyJudgeTouch(int id, int image, int x, int y, const std::string& caption);

  bool display() override;
  int judgeTouch(int x, int y, int state) override;

 private:
  std::int32_t fImage = -1;
  std::string fCaption;
};

}  // namespace utility::button
