/*
 * Enters the multithreaded COM apartment when built and leaves it when destroyed.
 */
#include "soundManagement/wasapiLib/com_initializer.h"

#include "platform/audio/ComRuntime.h"

namespace soundManagement::wasapiLib {

com_initializer::com_initializer() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}

com_initializer::~com_initializer() {
  // Only a successful initialisation, S_FALSE included, is balanced by CoUninitialize.
  if (succeeded()) {
    CoUninitialize();
  }
}

}  // namespace soundManagement::wasapiLib
