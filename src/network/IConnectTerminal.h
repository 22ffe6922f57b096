// What the network connect screen takes from the user and gives back: the held keys, the typed-character queue, the
// window's closing and the on-screen log. The program's terminal is the kit's; tests drive two screens with their own.
#pragma once

namespace network {

class IConnectTerminal {
 public:
  virtual ~IConnectTerminal() = default;
  // Delivers the window's queued messages (and the network layer's); true once the window is closing.
  virtual bool isWindowClosing() = 0;
  // Held state of a DirectInput scan code.
  virtual bool isKeyDown(int scanCode) = 0;
  // The next byte of the typed-character queue (system code page; '\r' for each press of Enter); 0 when empty.
  virtual int nextTypedChar() = 0;
  // Adds a line to the on-screen log, literally.
  virtual void printLine(const char* text) = 0;
  // Empties the on-screen log.
  virtual void clearLog() = 0;
};

}  // namespace network
