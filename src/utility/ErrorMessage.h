// The error message screen: the one way to tell the user about a condition they must see. Shows the message on a
// dialog over a blurred copy of the last screen and waits for a key; the back buffer keeps the error screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Message in the system code page, lines separated by "\n". Returns once a key was pressed (or the window closed).
void showErrorMessage(const std::string& message);

// Cuts at every "\n"; the text after the last one is always a line, even when empty.
std::vector<std::string> splitMessageLines(const std::string& text);

// For tests: while a recorder is set, the screen is drawn as usual but hands its message to the recorder instead of
// waiting for a key. An empty function restores the wait.
void setErrorMessageRecorder(std::function<void(const std::string&)> recorder);
