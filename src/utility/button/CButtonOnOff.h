// An on/off switch drawn with one of two images; each DOWN on it toggles it, except within 100 ms of the last toggle.
#pragma once

#include <mutex>
#include <string>

#include "utility/button/CButtonObject.h"

namespace utility::button {

class CButtonOnOff : public CButtonObject {
 public:
  // Sized by the on image.
  CButtonOnOff(int id, bool on, int onImage, int offImage, int x, int y, const std::string& caption);

  bool display() override;
  int judgeTouch(int x, int y, int state) override;
  CButtonOnOff* asOnOff() override { return this; }
  // The switch state, read under the switch's mutex.
  virtual bool getOnOff();

 private:
  static constexpr int kToggleGuardMilliseconds = 100;

  bool fOn;
  std::int32_t fOnImage;
  std::int32_t fOffImage;
  std::string fCaption;
  std::int32_t fLastToggleTime = 0;
  std::recursive_mutex fMutex;
};

}  // namespace utility::button
