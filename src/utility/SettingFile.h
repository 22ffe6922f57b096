// The settings file "set.ini" in the working folder and its two copies: the stored copy mirrors the file, the
// runtime copy is what the program reads (and what the settings overlay changes).
#pragma once

#include <string_view>

#include "utility/SettingValues.h"

extern SettingValues g_storedSettings;
extern SettingValues g_runtimeSettings;

// Reads "set.ini" (its first 64 KB) into the stored copy; a missing file changes nothing. Always true.
bool readSettingFile();
// Applies each line of a settings text (lines end at a line feed) to the values, as readSettingFile does.
void readSettingLines(std::string_view text, SettingValues& values);
// Replaces "set.ini" with the stored copy (through a temporary file). False, with a log line (on standard error
// when the log cannot be written), when it could not be written; the old file then stays whole.
bool writeSettingFile();
// Copies the stored copy into the runtime copy. A window size the kit cannot make is used as 720 x 1280.
void applyLoadedSettings();
