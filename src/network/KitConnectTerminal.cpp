/*
 * Implements the connect screen's terminal by forwarding each call to the kit's window, input and
 * text functions.
 */
#include "network/KitConnectTerminal.h"

#include "platform/kit/KitInput.h"
#include "platform/kit/KitText.h"
#include "platform/kit/KitWindow.h"

namespace network {

// Any nonzero result from the message pump counts as closing.
bool KitConnectTerminal::isWindowClosing() { return PumpWindowMessages() != 0; }

bool KitConnectTerminal::isKeyDown(int scanCode) { return IsKeyDown(scanCode) != 0; }

int KitConnectTerminal::nextTypedChar() { return GetNextTypedChar(); }

void KitConnectTerminal::printLine(const char* text) { PrintToScreenLog(text); }

void KitConnectTerminal::clearLog() { ClearScreenLog(); }

}  // namespace network
