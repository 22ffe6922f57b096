// The settings file "set.ini" in the working folder and its two copies: the stored copy mirrors the file, the
// runtime copy is what the program reads (and what the settings overlay changes).
#pragma once

#include <cstdint>
#include <string_view>

#include "utility/SettingValues.h"

// SOUND_OFFSET is taken from -this to +this milliseconds: the music starts at most 10 s before or after the chart's
// clock says.
constexpr std::int32_t kMaxSoundOffsetMilliseconds = 10000;

extern SettingValues g_storedSettings;
extern SettingValues g_runtimeSettings;

// Reads "set.ini" into the stored copy: every line, however long the file (lines end at CR, LF or CR LF). A line
// too long to be a setting, one holding a NUL byte, one naming no key, a key without a number and a number out of
// the key's range are each logged with the line's number (an out-of-range number with the value used instead). A
// missing file changes nothing. False when a file is there but cannot be read (or is no regular file, which is not
// opened so as not to block): start-up then keeps it as it is instead of rewriting it.
bool readSettingFile();
// Applies each line of a settings text to the values, as readSettingFile does.
void readSettingLines(std::string_view text, SettingValues& values);
// Replaces "set.ini" with the stored copy (through a temporary file). False, with a log line (on standard error
// when the log cannot be written), when it could not be written; the old file then stays whole.
bool writeSettingFile();
// Copies the stored copy into the runtime copy. A window size the kit cannot make is used as 720 x 1280.
void applyLoadedSettings();
