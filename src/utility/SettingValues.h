// The ten values of the settings file "set.ini", one member per key, in file order.
#pragma once

#include <cstdint>

struct SettingValues {
  bool AUTO = false;
  bool OUTPUT_PLAY = false;
  bool FULLSCREEN = false;
  std::int32_t SOUND_OFFSET = -90;
  std::int32_t AUTO1PLV = 12;
  std::int32_t AUTO2PLV = 12;
  std::int32_t ALLOWEDTIME_JUSTSOUND = 30;
  std::int32_t ALLOWEDTIME_GRGDSOUND = 60;
  std::int32_t DISPLAY_WIDTH = 720;
  std::int32_t DISPLAY_HEIGHT = 1280;
};
