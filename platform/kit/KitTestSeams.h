// Test seams of the kit: a virtual clock, scripted input, draw-command observation and pixel read-back.
// Only tests call these; the game never does, and nothing here is read from the environment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Kit error log lines go to the recorder instead of standard error (empty function = standard error again).
void KitTestRecordErrorLog(std::function<void(const std::string&)> recorder);
