/*
 * Closes the owned event handle when its owner is destroyed, if one was given.
 */
#include "soundManagement/wasapiLib/event_handle.h"

#include "platform/audio/Win32Event.h"

namespace soundManagement::wasapiLib {

event_handle::~event_handle() {
  if (handle_ != nullptr) {
    CloseHandle(handle_);
  }
}

}  // namespace soundManagement::wasapiLib
