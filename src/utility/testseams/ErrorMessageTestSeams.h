// Test seam of the error message screen: while a recorder is set, the screen is drawn and presented as usual but
// hands its message to the recorder instead of waiting for a key. Only tests call this; the game's binary holds
// none of it, and nothing here is read from the environment.
#pragma once

#include <functional>
#include <string>

// Any thread. The recorder runs on the thread that shows the screen; an empty function restores the wait.
void setErrorMessageRecorder(std::function<void(const std::string&)> recorder);
