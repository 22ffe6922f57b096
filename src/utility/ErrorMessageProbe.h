// Where a library linked after the error message screen attaches to it: a sink that takes each message once the
// screen is presented, in place of the wait for a key. Null in the game, where the screen waits for the user; only
// the error screen's test seam (src/utility/testseams, a library only tests link) sets it.
#pragma once

#include <string>

// Any thread; runs on the thread that shows the screen, holding the screen's lock.
using ErrorMessageSink = void (*)(const std::string& message);

// Any thread. Null restores the wait for a key; returns once no screen is between its present and its wait.
void setErrorMessageSink(ErrorMessageSink sink);
