#include "playmode/CPlayMode.h"

namespace playmode {

CPlayMode& CPlayMode::getInstance() {
  static CPlayMode instance;
  return instance;
}

int CPlayMode::initialize() { return 0; }

int CPlayMode::executePlayMode(int /*chartId*/) { return 0; }

}  // namespace playmode
