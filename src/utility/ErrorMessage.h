// The error message screen: the one way to tell the user about a condition they must see. Shows the message on a
// dialog over a blurred copy of the last screen and waits for a key; the back buffer keeps the error screen.
#pragma once

#include <string>
#include <vector>

// Message in the system code page, lines separated by "\n". Returns once a key was pressed (or the window closed).
void showErrorMessage(const std::string& message);

// Cuts at every "\n"; the text after the last one is always a line, even when empty.
std::vector<std::string> splitMessageLines(const std::string& text);
