// The music select screen's input listener: turns the transmitter's first active input into the button actions of
// the shown display (chart list or settings overlay) and into the chart list's gestures (drag, flick, tap).
// Runs under the transmitter's mutex on the thread that delivers the input: the main thread for touch, the mouse
// polling thread for the mouse. It never waits for the main thread: it only records requests and calls the
// displays' own locked operations.
#pragma once

#include "userInputManagement/CUserInputStatusTransmitter.h"

namespace utility::button {
class CButtonObject;
}

namespace musicSelect {

// Installed in the transmitter's fListener while the screen runs.
void onSelectTouch(userInputManagement::CUserInputStatusTransmitter& transmitter);
// The sort pull-down took a down: applies the mode it shows (the same again when it closed without a choice).
// Nothing for a button that is no pull-down.
void onSortSelected(utility::button::CButtonObject* button);

}  // namespace musicSelect
