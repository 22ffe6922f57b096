// Why a file the program wanted to read was not opened.
#pragma once

namespace platform {

enum class OpenFailure {
  None,
  CannotOpen,      // missing, no permission, ...
  NotRegularFile,  // a folder, a FIFO, a device: opened without waiting and refused
};

}  // namespace platform
